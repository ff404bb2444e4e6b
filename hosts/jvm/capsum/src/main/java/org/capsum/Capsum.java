package org.capsum;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Objects;

/**
 * Money amounts in Chinese financial capitals, exactly as capsum-cli writes
 * them; capitals read back; capitals checked against their figure.
 *
 * <pre>{@code
 * Capsum.toCapitals(new BigDecimal("1001.05"));     // 壹仟零壹元零伍分
 * Capsum.toCapitals("1001.05", Style.of("unit=圆")); // 壹仟零壹圆零伍分
 * Capsum.toCapitals("1001.05", Style.of("style=window")); // 壹仟零壹元零伍分整
 * Capsum.readCapitals("壹仟零壹元零伍分整");           // 1001.05
 * Capsum.check("9080", "玖仟捌佰元整").getVerdict();   // MISMATCH
 * }</pre>
 *
 * <p>Every rule and every word is capsum's own core, the very code
 * capsum-cli runs, compiled to WebAssembly and from there into JVM bytecode
 * inside this jar: plain Java on every platform, with nothing to load.
 * Every method may be called from any thread at any time (each thread uses
 * a core of its own); nothing a caller sees changes.
 *
 * <p>An amount is read as capsum-cli reads a line: blanks around it, an
 * optional sign, digits with at most one decimal separator, an optional
 * exponent, no grouping; it is rounded to cents and may not pass
 * 9999999999999.99. A {@link BigDecimal} is read as its {@code toString()},
 * an integer as its digits, a {@code double} as its shortest text (0.1 is
 * "0.1"). What capsum refuses throws a {@link CapsumException} with capsum's
 * message: {@link NotANumberException}, {@link OutOfRangeException} or
 * {@link MalformedCapitalsException}.
 */
public final class Capsum {
    private Capsum() {
    }

    /** The version of capsum's core inside this jar, as capsum-cli --version says it ("1.0.0"). */
    public static String version() {
        return Core.get().version();
    }

    // ---- converting ---------------------------------------------------------------

    /** The capitals of an amount in the default style, the accountant's form: 1001.05 gives 壹仟零壹元零伍分. */
    public static String toCapitals(BigDecimal amount) {
        return toCapitals(amount, Style.DEFAULT);
    }

    /** The capitals of an amount in a style. */
    public static String toCapitals(BigDecimal amount, Style style) {
        Objects.requireNonNull(amount, "amount");
        return convert(Core.get(), amount.toString(), '.', check(style));
    }

    /** The capitals of an amount typed as text ("1001.05", " -0.5 ", "1e3"). */
    public static String toCapitals(String amount) {
        return toCapitals(amount, '.', Style.DEFAULT);
    }

    /** The capitals of an amount typed as text, in a style. */
    public static String toCapitals(String amount, Style style) {
        return toCapitals(amount, '.', style);
    }

    /**
     * The capitals of an amount typed as text with another decimal separator
     * ("1,5" with ','), as capsum-cli --separator reads it.
     *
     * @throws IllegalArgumentException for a separator that cannot separate (a digit, a blank, a sign, 'e', a control character, a non-ASCII one)
     */
    public static String toCapitals(String amount, char separator, Style style) {
        Objects.requireNonNull(amount, "amount");
        return convert(Core.get(), amount, separator, check(style));
    }

    /** The capitals of a double, read as its shortest text (0.1 is "0.1", 2.675 is "2.675"). */
    public static String toCapitals(double amount) {
        return toCapitals(amount, Style.DEFAULT);
    }

    /** The capitals of a double, in a style. NaN and the infinities are refused (NotANumberException). */
    public static String toCapitals(double amount, Style style) {
        return convertDouble(Core.get(), amount, check(style));
    }

    /**
     * The capitals of any number: a BigDecimal, a BigInteger, a Long, Integer,
     * Short or Byte (their digits), a Double or Float (its value as a double).
     *
     * @throws IllegalArgumentException for another kind of Number
     */
    public static String toCapitals(Number amount, Style style) {
        Objects.requireNonNull(amount, "amount");
        return convertAny(Core.get(), amount, check(style));
    }

    // ---- reading --------------------------------------------------------------------

    /**
     * The amount capitals say, with two decimals: everything capsum writes in
     * any style, and the other unambiguous forms people write (人民币 in front,
     * 圆, 正, traditional 貳參陸萬億圓, a bare 拾 in front, 零角, blanks).
     *
     * @throws MalformedCapitalsException for capitals that are not well-formed or could mean two amounts
     * @throws OutOfRangeException for capitals saying more than 9999999999999.99
     */
    public static BigDecimal readCapitals(CharSequence capitals) {
        Objects.requireNonNull(capitals, "capitals");
        return read(Core.get(), capitals);
    }

    // ---- checking -------------------------------------------------------------------

    /** Checks capitals against a figure typed as text, as capsum-cli --check does, in the default style. */
    public static CheckResult check(String figure, CharSequence capitals) {
        return check(figure, capitals, Style.DEFAULT);
    }

    /**
     * Checks capitals against a figure typed as text; the style decides which
     * capitals are OK (capsum's own) rather than SAME_AMOUNT. Never throws
     * for what the texts say: a figure or capitals capsum refuses give the
     * verdict ERROR with capsum's message.
     */
    public static CheckResult check(String figure, CharSequence capitals, Style style) {
        Objects.requireNonNull(figure, "figure");
        Objects.requireNonNull(capitals, "capitals");
        return checkText(Core.get(), figure, capitals, check(style));
    }

    /** Checks capitals against a number (as {@link #toCapitals(Number, Style)} reads it), in the default style. */
    public static CheckResult check(Number figure, CharSequence capitals) {
        return check(figure, capitals, Style.DEFAULT);
    }

    /** Checks capitals against a number (as {@link #toCapitals(Number, Style)} reads it), in a style. */
    public static CheckResult check(Number figure, CharSequence capitals, Style style) {
        Objects.requireNonNull(figure, "figure");
        Objects.requireNonNull(capitals, "capitals");
        return checkAny(Core.get(), figure, capitals, check(style));
    }

    // ---- columns ----------------------------------------------------------------------

    /**
     * The capitals of a column of amounts (BigDecimal, String, Double, the
     * integers; null gives null), with one core for the whole column; the
     * first refused amount throws, its place in {@link CapsumException#getIndex()}.
     */
    public static List<String> toCapitals(List<?> amounts) {
        return toCapitals(amounts, Style.DEFAULT, OnError.THROW);
    }

    /** The capitals of a column of amounts in a style; onError decides what a refused amount gives. */
    public static List<String> toCapitals(List<?> amounts, Style style, OnError onError) {
        Objects.requireNonNull(amounts, "amounts");
        int flags = check(style);
        Objects.requireNonNull(onError, "onError");
        Core core = Core.get();
        List<String> out = new ArrayList<>(amounts.size());
        long i = 0;
        for (Object amount : amounts) {
            String capitals = null;
            if (amount != null) {
                try {
                    capitals = amount instanceof String ? convert(core, (String) amount, '.', flags)
                            : amount instanceof Number ? convertAny(core, (Number) amount, flags)
                            : refuseType(amount);
                } catch (CapsumException e) {
                    if (onError == OnError.THROW) {
                        throw e.at(i);
                    }
                }
            }
            out.add(capitals);
            i++;
        }
        return Collections.unmodifiableList(out);
    }

    /** The capitals of an array of amounts (null gives null); the first refused one throws. */
    public static String[] toCapitals(BigDecimal[] amounts, Style style) {
        Objects.requireNonNull(amounts, "amounts");
        int flags = check(style);
        Core core = Core.get();
        String[] out = new String[amounts.length];
        for (int i = 0; i < amounts.length; i++) {
            if (amounts[i] != null) {
                try {
                    out[i] = convert(core, amounts[i].toString(), '.', flags);
                } catch (CapsumException e) {
                    throw e.at(i);
                }
            }
        }
        return out;
    }

    /** The capitals of an array of doubles; the first refused one throws. */
    public static String[] toCapitals(double[] amounts, Style style) {
        Objects.requireNonNull(amounts, "amounts");
        int flags = check(style);
        Core core = Core.get();
        String[] out = new String[amounts.length];
        for (int i = 0; i < amounts.length; i++) {
            try {
                out[i] = convertDouble(core, amounts[i], flags);
            } catch (CapsumException e) {
                throw e.at(i);
            }
        }
        return out;
    }

    /** The amounts of a column of capitals (null gives null); onError decides what refused capitals give. */
    public static List<BigDecimal> readCapitals(List<? extends CharSequence> capitals, OnError onError) {
        Objects.requireNonNull(capitals, "capitals");
        Objects.requireNonNull(onError, "onError");
        Core core = Core.get();
        List<BigDecimal> out = new ArrayList<>(capitals.size());
        long i = 0;
        for (CharSequence text : capitals) {
            BigDecimal amount = null;
            if (text != null) {
                try {
                    amount = read(core, text);
                } catch (CapsumException e) {
                    if (onError == OnError.THROW) {
                        throw e.at(i);
                    }
                }
            }
            out.add(amount);
            i++;
        }
        return Collections.unmodifiableList(out);
    }

    /**
     * Checks two columns of the same length pair by pair (figures as Strings
     * or Numbers); a pair with a null gives null.
     */
    public static List<CheckResult> check(List<?> figures, List<? extends CharSequence> capitals, Style style) {
        Objects.requireNonNull(figures, "figures");
        Objects.requireNonNull(capitals, "capitals");
        if (figures.size() != capitals.size()) {
            throw new IllegalArgumentException("the columns differ in length: " + figures.size()
                    + " figures, " + capitals.size() + " capitals");
        }
        int flags = check(style);
        Core core = Core.get();
        List<CheckResult> out = new ArrayList<>(figures.size());
        for (int i = 0; i < figures.size(); i++) {
            Object figure = figures.get(i);
            CharSequence text = capitals.get(i);
            if (figure == null || text == null) {
                out.add(null);
            } else if (figure instanceof String) {
                out.add(checkText(core, (String) figure, text, flags));
            } else if (figure instanceof Number) {
                out.add(checkAny(core, (Number) figure, text, flags));
            } else {
                refuseType(figure);
            }
        }
        return Collections.unmodifiableList(out);
    }

    // ---- the calls ----------------------------------------------------------------------

    private static int check(Style style) {
        return Objects.requireNonNull(style, "style").flags;
    }

    private static String refuseType(Object value) {
        throw new IllegalArgumentException("capsum converts BigDecimal, String, double and integer amounts, not "
                + value.getClass().getName());
    }

    static String convert(Core core, CharSequence text, char separator, int style) {
        // The core takes one byte: a char beyond ASCII must not reach it cut to its low byte.
        int code = separator > 0x7F ? Core.E_ARGUMENT : core.toCapitals(text, separator, style);
        if (code == Core.OK) {
            return core.capitals();
        }
        if (code == Core.E_ARGUMENT) {
            throw new IllegalArgumentException("'" + separator + "' (U+" + String.format("%04X", (int) separator)
                    + ") cannot be a decimal separator");
        }
        throw CapsumException.of(code, core.amountMessage(text, separator, style, 0),
                core.amountMessage(text, separator, style, Core.MESSAGE_CHINESE), 0);
    }

    /**
     * From JDK 19 on, Double.toString gives the shortest decimal that reads
     * back as the same double (the nearest to it of several), which is the text
     * capsum converts a double as; the core's own formatting of it is much
     * slower as compiled here, so the text is made in Java there and handed
     * to the core as a typed amount would be. Before JDK 19 Double.toString
     * sometimes gives a digit more, and the core makes the text.
     */
    private static final boolean SHORTEST_DOUBLE_TEXT = Runtime.version().feature() >= 19;

    /** The shortest text of a finite double, as capsum converts it; null for NaN and the infinities. */
    static String doubleText(Core core, double value) {
        if (Double.isNaN(value) || Double.isInfinite(value)) {
            return null;
        }
        return SHORTEST_DOUBLE_TEXT ? Double.toString(value) : core.doubleText(value);
    }

    static String convertDouble(Core core, double value, int style) {
        if (SHORTEST_DOUBLE_TEXT && !Double.isNaN(value) && !Double.isInfinite(value)) {
            if (core.toCapitals(Double.toString(value), '.', style) == Core.OK) {
                return core.capitals();
            }
        }
        int code = core.doubleToCapitals(value, style);
        if (code == Core.OK) {
            return core.capitals();
        }
        throw CapsumException.of(code, core.doubleMessage(value, style, 0),
                core.doubleMessage(value, style, Core.MESSAGE_CHINESE), 0);
    }

    static String convertAny(Core core, Number amount, int style) {
        if (amount instanceof Double || amount instanceof Float) {
            return convertDouble(core, amount.doubleValue(), style);
        }
        return convert(core, exactText(amount), '.', style);
    }

    /** The text of an exact number; IllegalArgumentException for a kind capsum does not read. */
    static String exactText(Number amount) {
        if (amount instanceof BigDecimal || amount instanceof BigInteger || amount instanceof Long
                || amount instanceof Integer || amount instanceof Short || amount instanceof Byte) {
            return amount.toString();
        }
        return refuseType(amount);
    }

    static BigDecimal read(Core core, CharSequence capitals) {
        int code = core.readCapitals(capitals);
        if (code == Core.OK) {
            return BigDecimal.valueOf(core.cents(), 2);
        }
        int position = core.position();
        throw CapsumException.of(code, core.capitalsMessage(capitals, 0),
                core.capitalsMessage(capitals, Core.MESSAGE_CHINESE), position);
    }

    static CheckResult checkText(Core core, CharSequence figure, CharSequence capitals, int style) {
        Verdict verdict = Verdict.of(core.check(figure, '.', capitals, style));
        int figureCode = core.figureCode();
        BigDecimal figureAmount = figureCode == Core.OK ? BigDecimal.valueOf(core.figureCents(), 2) : null;
        BigDecimal capitalsAmount = core.capitalsCode() == Core.OK ? BigDecimal.valueOf(core.capitalsCents(), 2)
                : null;
        String english = "";
        String chinese = "";
        if (verdict == Verdict.MISMATCH || verdict == Verdict.ERROR) {
            english = core.checkMessage(figure, '.', capitals, style, 0);
            chinese = core.checkMessage(figure, '.', capitals, style, Core.MESSAGE_CHINESE);
        }
        String expected = null;
        if (figureCode == Core.OK && core.toCapitals(figure, '.', style) == Core.OK) {
            expected = core.capitals();
        }
        return new CheckResult(verdict, expected, figureAmount, capitalsAmount, english, chinese);
    }

    static CheckResult checkAny(Core core, Number figure, CharSequence capitals, int style) {
        if (!(figure instanceof Double || figure instanceof Float)) {
            return checkText(core, exactText(figure), capitals, style);
        }
        double value = figure.doubleValue();
        String text = doubleText(core, value);
        if (text != null) {
            return checkText(core, text, capitals, style);
        }
        // NaN or an infinity: no text to check; the capitals are still read.
        BigDecimal capitalsAmount = core.readCapitals(capitals) == Core.OK ? BigDecimal.valueOf(core.cents(), 2)
                : null;
        return new CheckResult(Verdict.ERROR, null, null, capitalsAmount, core.doubleMessage(value, style, 0),
                core.doubleMessage(value, style, Core.MESSAGE_CHINESE));
    }
}
