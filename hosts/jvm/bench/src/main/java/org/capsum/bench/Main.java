package org.capsum.bench;

import java.util.Collection;
import java.util.HashMap;
import java.util.Map;
import org.openjdk.jmh.results.RunResult;
import org.openjdk.jmh.runner.Runner;
import org.openjdk.jmh.runner.options.Options;
import org.openjdk.jmh.runner.options.OptionsBuilder;

/** Runs every benchmark in one run and prints the ratios of the goals. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) throws Exception {
        Options options = new OptionsBuilder()
                .include(AmountsBench.class.getName())
                .include(SparkBench.class.getName())
                .build();
        Collection<RunResult> results = new Runner(options).run();
        Map<String, Double> score = new HashMap<>();
        for (RunResult r : results) {
            String name = r.getParams().getBenchmark();
            score.put(name.substring(name.lastIndexOf('.') + 1), r.getPrimaryResult().getScore());
        }
        double base = score.get("baselineNewBigDecimal");
        double capsum = score.get("capsumToCapitals") - base;
        double hutool = score.get("hutoolDigitToChinese") - base;
        double plain = score.get("bigDecimalToPlainString") - base;
        System.out.println();
        System.out.printf("BigDecimal amounts, per call beyond making the BigDecimal (%.1f ns):%n", base);
        System.out.printf("  capsum %.1f ns, Hutool %.1f ns, toPlainString() %.1f ns%n", capsum, hutool, plain);
        System.out.printf("  Hutool / capsum          %.2fx   (goal: above 1, capsum faster)%n", hutool / capsum);
        System.out.printf("  capsum / toPlainString() %.2fx   (goal: at most 3)%n", capsum / plain);
        double cast = score.get("castToString");
        System.out.printf("Spark local[4], 1,000,000 DECIMAL(15,2) rows: CAST %.0f ms, capitals (Hive) %.0f ms, "
                + "capitals (Spark UDF) %.0f ms%n", cast, score.get("hiveCapitals"), score.get("sparkUdfCapitals"));
        System.out.printf("  Hive capitals / CAST     %.2fx   (goal: at most 1.5)%n", score.get("hiveCapitals") / cast);
        System.out.printf("  Spark UDF capitals / CAST %.2fx  (goal: at most 1.5)%n", score.get("sparkUdfCapitals") / cast);
    }
}
