package org.capsum;

/**
 * An amount beyond what a cheque holds ("Amount too large: the largest is
 * 9999999999999.99."), or beyond a double's range ("Floating point overflow.");
 * also capitals saying such an amount.
 */
public class OutOfRangeException extends CapsumException {
    private static final long serialVersionUID = 1L;

    OutOfRangeException(String english, String chinese, String code) {
        super(english, chinese, code);
    }
}
