package org.capsum;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.function.Function;
import org.junit.jupiter.api.Test;

/**
 * The library writes what capsum-cli writes, byte for byte: seeded amounts of
 * every Java type in every style, capitals read back and checked, the
 * refusals and their messages in English and Chinese.
 */
public class IdentityTest {
    private static final long SEED = 20261218L;

    /** Figures as people and programs type them, and texts that are none. */
    public static List<String> amountTexts(Random rng, int n) {
        List<String> texts = new ArrayList<>(List.of("0", "1001.05", "-0.5", "2.675", "1.005", "0.995", "0.125",
                "-0.004", "-0.005", "100010000", "1680.32", "107000.53", "9999999999999.99", "9999999999999.995",
                "10000000000000", "1e13", "1e400", "-1e400", "1e-400", "abc", " ", "1,5", "1,000.00", "1.2.3",
                "--1", "+1", " 12.5 ", "\t1", "1\u0001", "\u007f", "1e", ".5", "5.", "-.5", "-0", "-0.00",
                "0.0000001", "1".repeat(400), "0." + "0".repeat(300) + "1", "壹", "12345678901234567890", "1e15",
                "5e-324", "1.7976931348623157e308", "nan", "inf", "NaN", "Infinity", "１２", "1\u0000", "\u3000",
                "1\u200b", "\ud800", "1\udc00", "😀", "7".repeat(100000)));
        String[] inserts = {"x", ",", " ", "\u0000", "\u001b", "e", ".", "-", "零", "\u00a0", "𝟙", "é", "\ud83d"};
        while (texts.size() < n) {
            int kind = rng.nextInt(6);
            String sign = new String[] {"", "", "-", "+"}[rng.nextInt(4)];
            String digits = Long.toString((long) (rng.nextDouble() * Math.pow(10, 1 + rng.nextInt(13))));
            switch (kind) {
                case 0:
                    texts.add(sign + digits + "." + String.format("%02d", rng.nextInt(100)));
                    break;
                case 1: {
                    StringBuilder b = new StringBuilder(sign + digits + ".");
                    for (int k = 3 + rng.nextInt(22); k > 0; k--) {
                        b.append((char) ('0' + rng.nextInt(10)));
                    }
                    texts.add(b.toString());
                    break;
                }
                case 2:
                    texts.add(sign + (1 + rng.nextInt(999)) + (rng.nextBoolean() ? "e" : "E") + (rng.nextInt(40) - 20));
                    break;
                case 3:
                    texts.add(sign + rng.nextInt(100) + "." + String.format("%02d", rng.nextInt(100)) + "5");
                    break;
                case 4:
                    texts.add(" ".repeat(rng.nextInt(3)) + sign + digits + new String[] {"", " ", "\t"}[rng.nextInt(3)]);
                    break;
                default: {
                    StringBuilder b = new StringBuilder(sign + digits + "." + rng.nextInt(100));
                    b.insert(rng.nextInt(b.length() + 1), inserts[rng.nextInt(inserts.length)]);
                    texts.add(b.toString());
                }
            }
        }
        return texts;
    }

    static List<BigDecimal> decimals(Random rng, int n) {
        List<BigDecimal> values = new ArrayList<>();
        for (String s : new String[] {"2.675", "1.005", "0.995", "-0", "1E+3", "1E-400", "1E+400", "0.00", "-0.005",
                "9999999999999.995", "9999999999999.994999", "123456789.123456789e2", "1E+2147483647"}) {
            values.add(new BigDecimal(s));
        }
        while (values.size() < n) {
            BigInteger unscaled = new BigInteger(1 + rng.nextInt(64), rng);
            if (rng.nextBoolean()) {
                unscaled = unscaled.negate();
            }
            values.add(new BigDecimal(unscaled, rng.nextInt(26) - 6));
        }
        return values;
    }

    static List<Double> doubles(Random rng, int n) {
        List<Double> values = new ArrayList<>(List.of(0.1, 0.1 + 0.2, 2.675, 1.005, 1e15, -0.0, 5e-324,
                Double.MAX_VALUE, 9999999999999.99, 9999999999999.995, 1e16, 123456789012.34567, Double.NaN,
                Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY));
        while (values.size() < n) {
            switch (rng.nextInt(3)) {
                case 0:
                    values.add((rng.nextDouble() * 2 - 1) * 1e13);
                    break;
                case 1:
                    values.add(Math.round(rng.nextDouble() * 2e8 - 1e8) / 100.0);
                    break;
                default:
                    values.add(Double.longBitsToDouble(rng.nextLong()));
            }
        }
        return values;
    }

    static List<Long> longs(Random rng, int n) {
        List<Long> values = new ArrayList<>(List.of(0L, -1L, 9999999999999L, 10000000000000L, Long.MIN_VALUE,
                Long.MAX_VALUE));
        while (values.size() < n) {
            values.add((long) ((rng.nextDouble() * 2 - 1) * Math.pow(10, 1 + rng.nextInt(16))));
        }
        return values;
    }

    /** What a value gives: its capitals, or its exception's class and message in a language. */
    private static String outcome(Function<Object, String> convert, Object value, Language language) {
        try {
            return convert.apply(value);
        } catch (CapsumException e) {
            return "! " + e.getMessage(language);
        }
    }

    /** capsum-cli's outcome for each line, in the same form. */
    private static List<String> cliOutcomes(List<String> options, List<String> lines) {
        List<byte[]> bytes = new ArrayList<>();
        for (String line : lines) {
            bytes.add(Cli.bytes(line));
        }
        Cli.Lines cli = Cli.lines(options, bytes);
        List<String> outcomes = new ArrayList<>();
        for (int i = 0; i < lines.size(); i++) {
            String m = cli.message(i);
            outcomes.add(m != null ? "! " + m : cli.out.get(i));
        }
        return outcomes;
    }

    private static void compare(List<String> options, List<String> lines, List<?> values,
                                Function<Object, String> convert, Language language) {
        List<String> expected = cliOutcomes(options, lines);
        int differences = 0;
        StringBuilder first = new StringBuilder();
        int refused = 0;
        for (int i = 0; i < values.size(); i++) {
            String got = outcome(convert, values.get(i), language);
            if (expected.get(i).startsWith("! ")) {
                refused++;
            }
            if (!got.equals(expected.get(i))) {
                if (differences++ < 5) {
                    String line = lines.get(i);
                    first.append("\n  ").append(line.length() > 60 ? line.substring(0, 60) + "…" : line)
                            .append(": got ").append(got).append(", capsum-cli ").append(expected.get(i));
                }
            }
        }
        assertEquals(0, differences, options + ": " + differences + " of " + values.size() + " differ:" + first);
        // Both outcomes were met.
        assertTrue(refused > 0 && refused < values.size(), options + ": refused " + refused);
    }

    @Test
    void textsDecimalsDoublesAndIntegersAreCapsumCli() {
        Random rng = new Random(SEED);
        for (Language language : Language.values()) {
            List<String> lang = List.of("--lang", language == Language.CHINESE ? "zh" : "en");
            List<String> texts = amountTexts(rng, language == Language.ENGLISH ? 60000 : 15000);
            compare(lang, texts, texts, v -> Capsum.toCapitals((String) v), language);

            List<BigDecimal> decimals = decimals(rng, 30000);
            List<String> lines = new ArrayList<>();
            decimals.forEach(d -> lines.add(d.toString()));
            compare(lang, lines, decimals, v -> Capsum.toCapitals((BigDecimal) v), language);

            // A double is read as its shortest text; Double.toString gives the
            // same double, which capsum's rounding starts from.
            List<Double> doubles = doubles(rng, 30000);
            List<String> doubleLines = new ArrayList<>();
            doubles.forEach(d -> doubleLines.add(Double.isNaN(d) || Double.isInfinite(d) ? "" : Double.toString(d)));
            List<String> expected = cliOutcomes(lang, doubleLines);
            for (int i = 0; i < doubles.size(); i++) {
                double d = doubles.get(i);
                String got = outcome(v -> Capsum.toCapitals((double) (Double) v), d, language);
                if (Double.isNaN(d) || Double.isInfinite(d)) {
                    NotANumberException e = assertThrows(NotANumberException.class, () -> Capsum.toCapitals(d));
                    assertEquals("not-finite", e.getCode());
                    assertEquals("! " + e.getMessage(language), got);
                } else {
                    assertEquals(expected.get(i), got, "the double " + doubleLines.get(i));
                }
            }

            List<Long> longs = longs(rng, 20000);
            List<String> longLines = new ArrayList<>();
            longs.forEach(l -> longLines.add(Long.toString(l)));
            compare(lang, longLines, longs, v -> Capsum.toCapitals((Number) v, Style.DEFAULT), language);
        }
    }

    /** A text with its invisible characters shown, for a failure's message. */
    static String show(String text) {
        StringBuilder b = new StringBuilder();
        text.codePoints().forEach(c -> {
            if (c < 0x20 || (c >= 0x7f && c < 0xa0) || Character.getType(c) == Character.FORMAT || Character.isSurrogate((char) c)) {
                b.append(String.format("\\u{%X}", c));
            } else {
                b.appendCodePoint(c);
            }
        });
        return b.toString();
    }

    /** Every combination of the styles capsum-cli takes as options. */
    static List<List<String>> styleSettings() {
        List<String[]> choices = new ArrayList<>();
        choices.add(new String[] {"unit=元", "unit=圆"});
        choices.add(new String[] {"closing=program", "closing=rules"});
        choices.add(new String[] {"opening=none", "opening=人民币"});
        choices.add(new String[] {"rounding=program", "rounding=digits"});
        if (Cli.knows("--zero")) {
            choices.add(new String[] {"zero=omit", "zero=write"});
        }
        if (Cli.knows("--figures")) {
            choices.add(new String[] {"figures=strict", "figures=lenient"});
        }
        List<List<String>> all = new ArrayList<>();
        all.add(new ArrayList<>());
        for (String[] choice : choices) {
            List<List<String>> next = new ArrayList<>();
            for (List<String> partial : all) {
                for (String setting : choice) {
                    List<String> more = new ArrayList<>(partial);
                    more.add(setting);
                    next.add(more);
                }
            }
            all = next;
        }
        return all;
    }

    static List<String> options(List<String> settings) {
        List<String> options = new ArrayList<>();
        for (String s : settings) {
            options.add("--" + s);
        }
        return options;
    }

    @Test
    void everyStyleIsCapsumCliWithItsOptions() {
        Random rng = new Random(SEED + 1);
        List<List<String>> all = styleSettings();
        assertTrue(all.size() >= 16);
        for (List<String> settings : all) {
            Style style = Style.of(settings.toArray(new String[0]));
            List<String> texts = amountTexts(rng, 3000);
            compare(options(settings), texts, texts, v -> Capsum.toCapitals((String) v, style), Language.ENGLISH);
            List<BigDecimal> decimals = decimals(rng, 1500);
            List<String> lines = new ArrayList<>();
            decimals.forEach(d -> lines.add(d.toString()));
            compare(options(settings), lines, decimals, v -> Capsum.toCapitals((BigDecimal) v, style), Language.ENGLISH);
        }
    }

    @Test
    void aCommaSeparatorIsCapsumCliSeparatorOption() {
        Random rng = new Random(SEED + 2);
        List<String> texts = new ArrayList<>();
        for (String t : amountTexts(rng, 10000)) {
            texts.add(t.replace('.', ','));
        }
        compare(List.of("--separator", ","), texts, texts, v -> Capsum.toCapitals((String) v, ',', Style.DEFAULT),
                Language.ENGLISH);
    }

    /** capsum-cli's own capitals for seeded amounts, some of them mutated. */
    static List<String> capitalsTexts(Random rng, int n) {
        return capitalsTexts(rng, n, List.of());
    }

    static List<String> capitalsTexts(Random rng, int n, List<String> styleOptions) {
        List<String> figures = new ArrayList<>();
        for (int i = 0; i < n; i++) {
            long cents = (long) ((rng.nextDouble() * 1.05 - 0.05) * Math.pow(10, 1 + rng.nextInt(15)));
            figures.add(BigDecimal.valueOf(cents, 2).toPlainString());
        }
        List<String> written = cliOutcomes(styleOptions, figures);
        String[] variants = {"圆", "正", "貳", "參", "陸", "萬", "億", "人民币", "零", "整", "x", " ", "壹", "负", "\u0001",
            "\u0000", "\ud800", "\u3000"};
        List<String> out = new ArrayList<>(List.of("整", "人民币：壹拾万柒仟圆正", "壹仟壹元整", "壹万亿元整", "", "零元整",
                "壹拾万零柒仟元零伍角叁分整", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整", "壹万亿元整"));
        for (String text : written) {
            StringBuilder b = new StringBuilder(text);
            int k = rng.nextInt(100);
            if (b.length() == 0 || k < 60) {
                out.add(b.toString());
                continue;
            }
            int at = rng.nextInt(b.length());
            if (Character.isSurrogate(b.charAt(at))) {
                at = 0;
            }
            if (k < 70) {
                b.deleteCharAt(at);
            } else if (k < 80) {
                b.insert(at, b.charAt(at));
            } else if (k < 90) {
                b.replace(at, at + 1, variants[rng.nextInt(variants.length)]);
            } else {
                b.insert(0, variants[rng.nextInt(variants.length)]);
            }
            out.add(b.toString());
        }
        return out;
    }

    @Test
    void capitalsReadBackAreCapsumCliRead() {
        Random rng = new Random(SEED + 3);
        for (Language language : Language.values()) {
            List<String> lang = List.of("--read", "--lang", language == Language.CHINESE ? "zh" : "en");
            List<String> texts = capitalsTexts(rng, language == Language.ENGLISH ? 40000 : 10000);
            texts.removeIf(String::isEmpty); // capsum-cli passes an empty line by
            compare(lang, texts, texts, v -> Capsum.readCapitals((String) v).toPlainString(), language);
        }
    }

    @Test
    void readingGivesScaleTwoAndThePlace() {
        Random rng = new Random(SEED + 4);
        int malformed = 0;
        for (String text : capitalsTexts(rng, 5000)) {
            try {
                assertEquals(2, Capsum.readCapitals(text).scale());
            } catch (MalformedCapitalsException e) {
                malformed++;
                int points = text.codePointCount(0, text.length());
                assertTrue(e.getPosition() >= 0 && e.getPosition() <= points, text + ": " + e.getPosition());
                if (e.getPosition() > 0) {
                    assertTrue(e.getMessage().contains(String.valueOf(e.getPosition())), e.getMessage());
                }
            } catch (OutOfRangeException e) {
                assertEquals("too-large", e.getCode());
            }
        }
        assertTrue(malformed > 100, "malformed: " + malformed);
    }

    @Test
    void checksAreCapsumCliCheck() {
        Random rng = new Random(SEED + 5);
        List<List<String>> all = styleSettings();
        for (int round = 0; round < all.size(); round++) {
            List<String> settings = all.get(round);
            Style style = Style.of(settings.toArray(new String[0]));
            Language language = round % 2 == 0 ? Language.ENGLISH : Language.CHINESE;
            List<String> capitals = capitalsTexts(rng, 3000, options(settings));
            List<String> figures = new ArrayList<>();
            List<String> amounts = amountTexts(rng, capitals.size());
            for (int i = 0; i < capitals.size(); i++) {
                // Mostly the figure the capitals were written for, read back; else any figure.
                String figure;
                try {
                    figure = rng.nextInt(4) > 0 ? Capsum.readCapitals(capitals.get(i)).toPlainString() : amounts.get(i);
                } catch (CapsumException e) {
                    figure = amounts.get(i);
                }
                figures.add(figure.replace("\t", " "));
            }
            List<String> lines = new ArrayList<>();
            for (int i = 0; i < figures.size(); i++) {
                lines.add(figures.get(i) + "\t" + capitals.get(i));
            }
            List<String> options = new ArrayList<>(options(settings));
            options.add("--check");
            options.add("--lang");
            options.add(language == Language.CHINESE ? "zh" : "en");
            List<byte[]> bytes = new ArrayList<>();
            lines.forEach(l -> bytes.add(Cli.bytes(l)));
            Cli.Lines cli = Cli.lines(options, bytes);
            int[] seen = new int[4];
            for (int i = 0; i < lines.size(); i++) {
                CheckResult r = Capsum.check(figures.get(i), capitals.get(i), style);
                String out = cli.out.get(i);
                String verdict = out.substring(out.lastIndexOf('\t') + 1);
                assertEquals(verdict, r.getVerdict().toString(), show(lines.get(i)));
                seen[r.getVerdict().ordinal()]++;
                // Both cells failing: capsum-cli names each; the result's one message is the figure's.
                // (A hint about the encoding may follow, once a run.)
                String message = cli.message(i);
                String cell = language == Language.CHINESE ? "小写金额：" : "figure: ";
                if (message != null && message.startsWith(cell)) {
                    message = message.substring(cell.length());
                }
                assertEquals(show(message == null ? "" : message), show(r.getMessage(language)), show(lines.get(i)));
            }
            for (int count : seen) {
                assertTrue(count > 0, settings + ": every verdict met");
            }
        }
    }
}
