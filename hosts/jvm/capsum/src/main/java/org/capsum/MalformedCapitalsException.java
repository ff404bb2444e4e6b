package org.capsum;

/**
 * Capitals that are not well-formed, or that could mean two amounts:
 * "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."
 */
public class MalformedCapitalsException extends CapsumException {
    private static final long serialVersionUID = 1L;

    private final int position;

    MalformedCapitalsException(String english, String chinese, int position) {
        super(english, chinese, "capitals");
        this.position = position;
    }

    /** The offending character's place, counted in characters (code points) from 1; 0 for the text as a whole. */
    public int getPosition() {
        return position;
    }
}
