package org.capsum;

/** What a check finds, in capsum-cli --check's words ({@link #toString()}). */
public enum Verdict {
    /** The capitals are exactly what capsum writes for the figure in the style. */
    OK("ok"),
    /** Written otherwise, saying the figure's amount. */
    SAME_AMOUNT("same-amount"),
    /** The capitals say another amount. */
    MISMATCH("mismatch"),
    /** The figure is no amount, or the capitals say none. */
    ERROR("error");

    private final String word;

    Verdict(String word) {
        this.word = word;
    }

    /** "ok", "same-amount", "mismatch" or "error", as capsum-cli --check writes it. */
    @Override
    public String toString() {
        return word;
    }

    static Verdict of(int verdict) {
        return values()[verdict];
    }
}
