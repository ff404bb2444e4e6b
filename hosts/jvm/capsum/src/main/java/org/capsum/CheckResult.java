package org.capsum;

import java.math.BigDecimal;
import java.util.Objects;

/** What {@link Capsum#check} finds for a figure and its capitals. Immutable. */
public final class CheckResult {
    private final Verdict verdict;
    private final String expected;
    private final BigDecimal figureAmount;
    private final BigDecimal capitalsAmount;
    private final String english;
    private final String chinese;

    CheckResult(Verdict verdict, String expected, BigDecimal figureAmount, BigDecimal capitalsAmount,
                String english, String chinese) {
        this.verdict = verdict;
        this.expected = expected;
        this.figureAmount = figureAmount;
        this.capitalsAmount = capitalsAmount;
        this.english = english;
        this.chinese = chinese;
    }

    /** OK, SAME_AMOUNT, MISMATCH or ERROR. */
    public Verdict getVerdict() {
        return verdict;
    }

    /** The capitals capsum writes for the figure in the style; null when the figure is no amount. */
    public String getExpected() {
        return expected;
    }

    /** The figure's amount in cents (scale 2); null when the figure is no amount. */
    public BigDecimal getFigureAmount() {
        return figureAmount;
    }

    /** The amount the capitals say (scale 2); null when they say none. */
    public BigDecimal getCapitalsAmount() {
        return capitalsAmount;
    }

    /** capsum's message for a mismatch or an error, in English; empty for OK and SAME_AMOUNT. */
    public String getMessage() {
        return english;
    }

    /** The message in the language asked for. */
    public String getMessage(Language language) {
        return language == Language.CHINESE ? chinese : english;
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof CheckResult)) {
            return false;
        }
        CheckResult o = (CheckResult) other;
        return verdict == o.verdict && Objects.equals(expected, o.expected)
                && Objects.equals(figureAmount, o.figureAmount) && Objects.equals(capitalsAmount, o.capitalsAmount)
                && english.equals(o.english);
    }

    @Override
    public int hashCode() {
        return Objects.hash(verdict, expected, figureAmount, capitalsAmount, english);
    }

    @Override
    public String toString() {
        return verdict + (english.isEmpty() ? "" : ": " + english);
    }
}
