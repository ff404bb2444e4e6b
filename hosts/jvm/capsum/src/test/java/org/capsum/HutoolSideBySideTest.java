package org.capsum;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import cn.hutool.core.convert.Convert;
import java.io.IOException;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * capsum beside Hutool's Convert.digitToChinese on the same BigDecimal
 * amounts, each difference explained by what capsum's own reader and check
 * make of Hutool's text. The table this run writes is the one in
 * hosts/jvm/README.md: the test fails when the README's copy differs (run
 * with -Dcapsum.writeReadme=true to write it there).
 */
class HutoolSideBySideTest {
    private static final String BEGIN = "<!-- hutool table: written by HutoolSideBySideTest -->";
    private static final String END = "<!-- end of hutool table -->";
    private static final String[] EXAMPLES = {"0", "0.5", "1", "10", "15.00", "1000.50", "1001.05", "1680.32",
        "107000.53", "100010000", "60.07", "0.125", "2.675", "-0.5", "-1001.05", "9999999999999.99",
        "10000000000000", "123456789012345.67"};

    /** Why capsum and Hutool differ on an amount, as capsum sees it. */
    static String why(BigDecimal amount, String ours, String theirs) {
        if (ours == null) {
            return "capsum refuses the amount: " + refusal(amount);
        }
        if (theirs == null) {
            return "Hutool refuses the amount";
        }
        if (ours.equals(theirs)) {
            return "the same";
        }
        // Hutool's text in one of capsum's writing styles, with or without the closing 整.
        String closed = theirs.endsWith("整") ? theirs : theirs + "整";
        String unclosed = closed.equals(theirs) ? "" : "; Hutool leaves out the closing 整 that capsum writes, as the window does";
        if (closed.equals(ours)) {
            return "same amount" + unclosed;
        }
        for (String[] settings : STYLES) {
            Style style = WINDOW.with(settings);
            String styled = Capsum.toCapitals(amount, style);
            if (styled.equals(theirs) || styled.equals(closed)) {
                return "same amount: Hutool writes capsum's style " + String.join(", ", settings)
                        + (styled.equals(theirs) ? "" : unclosed);
            }
        }
        CheckResult r = Capsum.check(amount, theirs, WINDOW);
        switch (r.getVerdict()) {
            case SAME_AMOUNT:
                if (closed.replace("零", "").equals(ours.replace("零", ""))) {
                    return "same amount; Hutool writes some of the 零 after 万 or 元 that the payment-settlement rules "
                            + "leave to the writer, capsum (as the window) none and with zero=write all" + unclosed;
                }
                return "same amount, written otherwise";
            case MISMATCH:
                if (r.getCapitalsAmount().equals(Capsum.readCapitals(Capsum.toCapitals(amount, WINDOW.with("rounding=digits"))))) {
                    return "another amount: Hutool rounds half up on the decimal digits (capsum's rounding=digits); "
                            + "capsum's default rounds the nearest double, as the window does";
                }
                return "Hutool's text says another amount: " + r.getCapitalsAmount().toPlainString();
            default:
                return "capsum cannot read Hutool's text: " + r.getMessage();
        }
    }

    /**
     * The table sets Hutool beside the capsum window's own form (every face's
     * default is the accountant's form: style=window asks for the window's).
     */
    private static final Style WINDOW = Style.of("style=window");

    /** The styles tried on Hutool's text, in this order, on the window's. */
    private static final String[][] STYLES = {{"zero=write"}, {"closing=rules"}, {"closing=rules", "zero=write"}};

    private static String refusal(BigDecimal amount) {
        try {
            Capsum.toCapitals(amount, WINDOW);
            return "";
        } catch (CapsumException e) {
            return e.getMessage();
        }
    }

    private static String capsum(BigDecimal amount) {
        try {
            return Capsum.toCapitals(amount, WINDOW);
        } catch (CapsumException e) {
            return null;
        }
    }

    private static String hutool(BigDecimal amount) {
        try {
            return Convert.digitToChinese(amount);
        } catch (RuntimeException e) {
            return null;
        }
    }

    static String table() {
        StringBuilder b = new StringBuilder();
        b.append(BEGIN).append("\n\n");
        b.append("| amount | capsum (style=window) | Hutool | why they differ |\n|---|---|---|---|\n");
        for (String text : EXAMPLES) {
            BigDecimal amount = new BigDecimal(text);
            String ours = capsum(amount);
            String theirs = hutool(amount);
            b.append("| ").append(text).append(" | ").append(ours == null ? "(refused)" : ours).append(" | ")
                    .append(theirs == null ? "(refused)" : theirs).append(" | ").append(why(amount, ours, theirs))
                    .append(" |\n");
        }
        // Over many amounts: how often each reason comes up.
        Random rng = new Random(20261221L);
        Map<String, Integer> counts = new LinkedHashMap<>();
        int n = 100_000;
        for (int i = 0; i < n; i++) {
            long cents = (long) (rng.nextDouble() * Math.pow(10, 1 + rng.nextInt(15)));
            BigDecimal amount = BigDecimal.valueOf(rng.nextInt(10) == 0 ? -cents : cents, 2);
            String reason = why(amount, capsum(amount), hutool(amount));
            // The amount a mismatch names differs from case to case: count the kind.
            if (reason.startsWith("Hutool's text says another amount") || reason.startsWith("capsum cannot read")) {
                reason = reason.substring(0, reason.indexOf(": "));
            }
            counts.merge(reason, 1, Integer::sum);
        }
        b.append("\nOver ").append(String.format("%,d", n))
                .append(" seeded amounts of up to fifteen digits with two decimals (one in ten negative):\n\n");
        b.append("| why they differ | amounts |\n|---|---|\n");
        counts.entrySet().stream().sorted((x, y) -> y.getValue() - x.getValue()).forEach(e ->
                b.append("| ").append(e.getKey()).append(" | ").append(String.format("%,d", e.getValue())).append(" |\n"));
        b.append("\n").append(END);
        return b.toString();
    }

    @Test
    void theReadmesTableIsThisRuns() throws IOException {
        String table = table();
        assertTrue(table.contains("the same"), "some amounts are written alike");
        Path readme = Paths.get(System.getProperty("capsum.readme", "../README.md"));
        String text = new String(Files.readAllBytes(readme), StandardCharsets.UTF_8);
        int begin = text.indexOf(BEGIN);
        int end = text.indexOf(END);
        assertTrue(begin >= 0 && end > begin, readme + " holds the table between its markers");
        String current = text.substring(begin, end + END.length());
        if (Boolean.getBoolean("capsum.writeReadme")) {
            Files.write(readme, (text.substring(0, begin) + table + text.substring(end + END.length()))
                    .getBytes(StandardCharsets.UTF_8));
            current = table;
        }
        assertEquals(table, current, "hosts/jvm/README.md's table differs from this run's: "
                + "mvn ... -Dtest=HutoolSideBySideTest -Dcapsum.writeReadme=true writes it");
    }

    /** The reasons are capsum's verdicts on Hutool's text: each kind is checked against the check itself. */
    @Test
    void theReasonsFollowTheCheck() {
        List<String> reasons = new ArrayList<>();
        for (String text : EXAMPLES) {
            BigDecimal amount = new BigDecimal(text);
            reasons.add(why(amount, capsum(amount), hutool(amount)));
        }
        assertTrue(reasons.stream().anyMatch(r -> r.startsWith("same amount")), reasons.toString());
        assertEquals("the same", why(BigDecimal.ONE, "壹元整", "壹元整"));
        assertTrue(why(BigDecimal.ONE, "壹元整", "贰元整").startsWith("Hutool's text says another amount: 2.00"));
        assertTrue(why(BigDecimal.ONE, "壹元整", "壹元").startsWith("same amount; Hutool leaves out the closing 整"));
        assertTrue(why(BigDecimal.ONE, "壹元整", "壹圆整").startsWith("same amount, written otherwise"));
    }
}
