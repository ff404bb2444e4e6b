package org.capsum;

/**
 * An amount or capitals capsum refuses, with capsum's own message:
 * {@link #getMessage()} is what capsum-cli writes for it (without its
 * "capsum-cli: line N: "), {@link #getMessage(Language)} the same in English
 * or Chinese. The subclasses say which kind of fault it is.
 */
public class CapsumException extends IllegalArgumentException {
    private static final long serialVersionUID = 1L;

    private final String chinese;
    private final String code;
    private long index = -1;

    CapsumException(String english, String chinese, String code) {
        super(english);
        this.chinese = chinese;
        this.code = code;
    }

    /** The message in the language asked for. */
    public String getMessage(Language language) {
        return language == Language.CHINESE ? chinese : getMessage();
    }

    /**
     * The C face's name of the fault: "not-a-number", "overflow",
     * "too-large", "not-finite", "capitals" or "style".
     */
    public String getCode() {
        return code;
    }

    /** For a value of a column, its place in the column (from 0); -1 for a single value. */
    public long getIndex() {
        return index;
    }

    CapsumException at(long place) {
        this.index = place;
        return this;
    }

    static String codeName(int code) {
        switch (code) {
            case Core.E_NOT_A_NUMBER: return "not-a-number";
            case Core.E_OVERFLOW: return "overflow";
            case Core.E_TOO_LARGE: return "too-large";
            case Core.E_NOT_FINITE: return "not-finite";
            case Core.E_CAPITALS: return "capitals";
            case Core.E_STYLE: return "style";
            default: return "unknown";
        }
    }

    /** The exception for a fault code of the core, with both messages. */
    static CapsumException of(int code, String english, String chinese, int position) {
        switch (code) {
            case Core.E_NOT_A_NUMBER:
            case Core.E_NOT_FINITE:
                return new NotANumberException(english, chinese, codeName(code));
            case Core.E_OVERFLOW:
            case Core.E_TOO_LARGE:
                return new OutOfRangeException(english, chinese, codeName(code));
            case Core.E_CAPITALS:
                return new MalformedCapitalsException(english, chinese, position);
            default:
                return new CapsumException(english, chinese, codeName(code));
        }
    }
}
