package org.capsum;

/** The figure is not a number, or is NaN or an infinity: "'1,000.00' is not a valid floating point value." */
public class NotANumberException extends CapsumException {
    private static final long serialVersionUID = 1L;

    NotANumberException(String english, String chinese, String code) {
        super(english, chinese, code);
    }
}
