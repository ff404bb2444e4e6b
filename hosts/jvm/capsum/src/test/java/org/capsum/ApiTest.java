package org.capsum;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicLong;
import org.junit.jupiter.api.Test;

/** The Java API around the core: types, refusals, styles, columns, threads. */
class ApiTest {

    /** The jar's version (the project's one, given to Maven) is the version of the core inside it. */
    @Test
    void theCoreInsideSaysTheJarsVersion() {
        String version = System.getProperty("capsum.version");
        assertTrue(version != null && version.matches("\\d+\\.\\d+\\.\\d+"), "capsum.version: " + version);
        assertEquals(version, Capsum.version());
        String cli = Cli.run(List.of("--version"), List.of()).stdout;
        assertTrue(cli.contains(version), cli);
    }

    @Test
    void everyTypeOfAmountGivesTheCapitalsOfItsText() {
        String expected = Capsum.toCapitals("1001.05");
        assertEquals(expected, Capsum.toCapitals(new BigDecimal("1001.05")));
        assertEquals(expected, Capsum.toCapitals(new BigDecimal("100105E-2")));
        assertEquals(expected, Capsum.toCapitals(1001.05));
        assertEquals(expected, Capsum.toCapitals((Number) 1001.05, Style.DEFAULT));
        String thousand = Capsum.toCapitals("1000");
        Object[] same = {1000, 1000L, (short) 1000, BigInteger.valueOf(1000), new BigDecimal("1E+3"), 1000.0, 1000f};
        for (Object n : same) {
            assertEquals(thousand, Capsum.toCapitals((Number) n, Style.DEFAULT), n.getClass().getName());
        }
        assertEquals(Capsum.toCapitals("100"), Capsum.toCapitals((Number) (byte) 100, Style.DEFAULT));
        // A double is its shortest text: 0.1 is "0.1", not 0.1000000000000000055...
        assertEquals(Capsum.toCapitals("0.3"), Capsum.toCapitals(0.3));
        assertEquals(Capsum.toCapitals("0.30000000000000004"), Capsum.toCapitals(0.1 + 0.2));
        assertThrows(IllegalArgumentException.class,
                () -> Capsum.toCapitals(new AtomicLong(5), Style.DEFAULT));
    }

    @Test
    void refusalsAreTheirKindsWithCapsumsMessages() {
        Object[][] cases = {
            // amount, exception, code
            {"abc", NotANumberException.class, "not-a-number"},
            {"1,000.00", NotANumberException.class, "not-a-number"},
            {"1e400", OutOfRangeException.class, "overflow"},
            {"1e13", OutOfRangeException.class, "too-large"},
            {"10000000000000", OutOfRangeException.class, "too-large"},
            {Double.NaN, NotANumberException.class, "not-finite"},
            {Double.NEGATIVE_INFINITY, NotANumberException.class, "not-finite"},
            {1e300, OutOfRangeException.class, "too-large"},
            {new BigDecimal("1E+400"), OutOfRangeException.class, "overflow"},
            {Long.MAX_VALUE, OutOfRangeException.class, "too-large"},
        };
        for (Object[] c : cases) {
            CapsumException e = assertThrows(CapsumException.class,
                    () -> toCapitalsAny(c[0]), c[0].toString());
            assertEquals(c[1], e.getClass(), c[0].toString());
            assertEquals(c[2], e.getCode(), c[0].toString());
            assertTrue(e instanceof IllegalArgumentException);
            assertEquals(e.getMessage(), e.getMessage(Language.ENGLISH));
            assertNotEquals(e.getMessage(), e.getMessage(Language.CHINESE), "the Chinese message is another");
            assertTrue(e.getMessage().endsWith("."), e.getMessage());
            assertTrue(e.getMessage(Language.CHINESE).endsWith("。"), e.getMessage(Language.CHINESE));
            assertEquals(-1, e.getIndex());
        }
        MalformedCapitalsException m = assertThrows(MalformedCapitalsException.class,
                () -> Capsum.readCapitals("壹仟壹元整"));
        assertEquals(3, m.getPosition());
        assertTrue(m.getMessage().startsWith("'壹仟壹元整' "), m.getMessage());
        OutOfRangeException big = assertThrows(OutOfRangeException.class, () -> Capsum.readCapitals("壹拾万亿元整"));
        assertEquals("too-large", big.getCode());
    }

    /** Dispatches an amount of the table above to the overload for its type. */
    private static String toCapitalsAny(Object amount) {
        return amount instanceof String ? Capsum.toCapitals((String) amount) : Capsum.toCapitals((Number) amount, Style.DEFAULT);
    }

    @Test
    void nothingTypedIsLost() {
        // A ten-million-character amount: refused, and the message quotes it whole, as capsum-cli does.
        String huge = "1".repeat(10_000_000) + "x";
        CapsumException e = assertThrows(NotANumberException.class, () -> Capsum.toCapitals(huge));
        assertTrue(e.getMessage().contains(huge), "the whole text is in the message");
        // Characters beyond the BMP, a lone surrogate and control characters are shown, not replaced.
        CapsumException lone = assertThrows(NotANumberException.class, () -> Capsum.toCapitals("1\ud800"));
        assertTrue(lone.getMessage().contains("\\u{D800}"), lone.getMessage());
        CapsumException esc = assertThrows(NotANumberException.class, () -> Capsum.toCapitals("1\u001b[2J"));
        assertTrue(esc.getMessage().contains("\\x1B[2J"), esc.getMessage());
        assertThrows(NullPointerException.class, () -> Capsum.toCapitals((String) null));
        assertThrows(NullPointerException.class, () -> Capsum.toCapitals((BigDecimal) null));
        assertThrows(NullPointerException.class, () -> Capsum.readCapitals(null));
        assertThrows(NullPointerException.class, () -> Capsum.check("1", null));
        assertThrows(NullPointerException.class, () -> Capsum.toCapitals("1", null));
        // A huge text after a huge text: the buffers grew, and shrink back to nothing wrong.
        assertEquals(Capsum.toCapitals(new BigDecimal("1001.05")), Capsum.toCapitals(" 1001.05 "));
    }

    @Test
    void aSeparatorThatCannotSeparateIsAnArgumentError() {
        assertEquals(Capsum.toCapitals("1.5"), Capsum.toCapitals("1,5", ',', Style.DEFAULT));
        for (char bad : new char[] {'5', ' ', '-', 'e', '\n', '\u00e9', '\u5143'}) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                    () -> Capsum.toCapitals("1", bad, Style.DEFAULT));
            assertFalse(e instanceof CapsumException, "not a refused amount: " + bad);
        }
    }

    @Test
    void stylesAreTheCoresWords() {
        Style invoice = Style.of("unit=圆", "opening=人民币");
        assertEquals(invoice, Style.DEFAULT.with("unit", "圆").with("opening", "人民币"));
        assertEquals(invoice.hashCode(), Style.of("opening=人民币", "unit=圆").hashCode());
        assertEquals("unit=圆, opening=人民币", invoice.toString());
        assertEquals(Style.DEFAULT, invoice.with("unit", "").with("opening", ""), "an empty word is the default");
        assertEquals(Style.DEFAULT, Style.of("unit=圆", "unit=元"), "a later setting wins");
        assertNotEquals(Capsum.toCapitals("1001.05"), Capsum.toCapitals("1001.05", invoice));
        assertTrue(Capsum.toCapitals("1001.05", invoice).startsWith("人民币"));
        String[][] refused = {{"unit", "园"}, {"colour", "red"}, {"closing", "RULES"}, {"zero", "x"}};
        for (String[] r : refused) {
            CapsumException e = assertThrows(CapsumException.class, () -> Style.DEFAULT.with(r[0], r[1]));
            assertEquals("style", e.getCode());
            assertTrue(e.getMessage().contains(r[0]) || e.getMessage().contains(r[1]), e.getMessage());
            assertNotEquals(e.getMessage(), e.getMessage(Language.CHINESE));
        }
        for (String bad : new String[] {"unit", "=圆", "unit=圆=", "", "unit= 圆"}) {
            CapsumException e = assertThrows(CapsumException.class, () -> Style.of(bad), bad);
            assertEquals("style", e.getCode());
        }
    }

    @Test
    void checkResultsSayEverything() {
        String capitals = Capsum.toCapitals("1001.05");
        CheckResult ok = Capsum.check("1001.05", capitals);
        assertEquals(Verdict.OK, ok.getVerdict());
        assertEquals(capitals, ok.getExpected());
        assertEquals(new BigDecimal("1001.05"), ok.getFigureAmount());
        assertEquals(new BigDecimal("1001.05"), ok.getCapitalsAmount());
        assertEquals("", ok.getMessage());
        CheckResult styled = Capsum.check("1001.05", capitals, Style.of("unit=圆"));
        assertEquals(Verdict.SAME_AMOUNT, styled.getVerdict());
        assertEquals(Capsum.toCapitals("1001.05", Style.of("unit=圆")), styled.getExpected());
        CheckResult mismatch = Capsum.check(new BigDecimal("9080"), Capsum.toCapitals("9800"));
        assertEquals(Verdict.MISMATCH, mismatch.getVerdict());
        assertTrue(mismatch.getMessage().contains("9080.00") && mismatch.getMessage().contains("9800.00"));
        assertTrue(mismatch.getMessage(Language.CHINESE).contains("9080.00"));
        CheckResult error = Capsum.check("abc", capitals);
        assertEquals(Verdict.ERROR, error.getVerdict());
        assertNull(error.getExpected());
        assertNull(error.getFigureAmount());
        assertEquals(new BigDecimal("1001.05"), error.getCapitalsAmount());
        assertEquals(assertThrows(CapsumException.class, () -> Capsum.toCapitals("abc")).getMessage(), error.getMessage());
        CheckResult nan = Capsum.check(Double.NaN, capitals);
        assertEquals(Verdict.ERROR, nan.getVerdict());
        assertEquals(assertThrows(CapsumException.class, () -> Capsum.toCapitals(Double.NaN)).getMessage(), nan.getMessage());
        assertEquals(Verdict.OK, Capsum.check(1001.05, capitals).getVerdict());
        assertEquals(Verdict.OK, Capsum.check(1001L, Capsum.toCapitals("1001")).getVerdict());
    }

    @Test
    void columnsGiveNullForNullAndSayWhereTheyStopped() {
        List<Object> amounts = Arrays.asList("1001.05", null, new BigDecimal("2.5"), 7L, 0.1, "abc", 3);
        List<String> soft = Capsum.toCapitals(amounts, Style.DEFAULT, OnError.NULL);
        assertEquals(Arrays.asList(Capsum.toCapitals("1001.05"), null, Capsum.toCapitals("2.5"), Capsum.toCapitals("7"),
                Capsum.toCapitals("0.1"), null, Capsum.toCapitals("3")), soft);
        CapsumException e = assertThrows(NotANumberException.class, () -> Capsum.toCapitals(amounts));
        assertEquals(5, e.getIndex());
        assertThrows(IllegalArgumentException.class, () -> Capsum.toCapitals(List.of(new Object())));
        assertThrows(UnsupportedOperationException.class, () -> soft.add("x"));

        BigDecimal[] decimals = {new BigDecimal("1"), null, new BigDecimal("1E+13")};
        CapsumException tooLarge = assertThrows(OutOfRangeException.class, () -> Capsum.toCapitals(decimals, Style.DEFAULT));
        assertEquals(2, tooLarge.getIndex());
        decimals[2] = BigDecimal.TEN;
        assertArrayEquals(new String[] {Capsum.toCapitals("1"), null, Capsum.toCapitals("10")},
                Capsum.toCapitals(decimals, Style.DEFAULT));
        assertArrayEquals(new String[] {Capsum.toCapitals("0.1"), Capsum.toCapitals("-2")},
                Capsum.toCapitals(new double[] {0.1, -2}, Style.DEFAULT));

        List<String> capitals = Arrays.asList(Capsum.toCapitals("5"), null, "壹仟壹元整");
        assertEquals(Arrays.asList(new BigDecimal("5.00"), null, null), Capsum.readCapitals(capitals, OnError.NULL));
        assertEquals(2, assertThrows(MalformedCapitalsException.class,
                () -> Capsum.readCapitals(capitals, OnError.THROW)).getIndex());

        List<CheckResult> checks = Capsum.check(Arrays.asList("5", 5.0, null, "6"), Arrays.asList(Capsum.toCapitals("5"),
                Capsum.toCapitals("5"), "x", Capsum.toCapitals("5")), Style.DEFAULT);
        assertEquals(Verdict.OK, checks.get(0).getVerdict());
        assertEquals(Verdict.OK, checks.get(1).getVerdict());
        assertNull(checks.get(2));
        assertEquals(Verdict.MISMATCH, checks.get(3).getVerdict());
        assertThrows(IllegalArgumentException.class, () -> Capsum.check(List.of("1"), List.of(), Style.DEFAULT));
    }

    @Test
    void manyThreadsAtOnceGetWhatOneThreadGets() throws Exception {
        List<String> texts = IdentityTest.amountTexts(new java.util.Random(7), 4000);
        texts.removeIf(t -> t.length() > 1000);
        Style[] styles = {Style.DEFAULT, Style.of("unit=圆", "closing=rules"), Style.of("opening=人民币", "rounding=digits")};
        List<List<String>> alone = new ArrayList<>();
        for (Style style : styles) {
            alone.add(Capsum.toCapitals(texts, style, OnError.NULL));
        }
        ExecutorService pool = Executors.newFixedThreadPool(8);
        try {
            List<Future<Boolean>> runs = new ArrayList<>();
            for (int t = 0; t < 24; t++) {
                int s = t % styles.length;
                runs.add(pool.submit(() -> {
                    List<String> got = new ArrayList<>();
                    for (String text : texts) {
                        try {
                            got.add(Capsum.toCapitals(text, styles[s]));
                        } catch (CapsumException e) {
                            got.add(null);
                        }
                    }
                    return got.equals(alone.get(s));
                }));
            }
            for (Future<Boolean> run : runs) {
                assertTrue(run.get());
            }
        } finally {
            pool.shutdownNow();
        }
    }
}
