package org.capsum.bench;

import cn.hutool.core.convert.Convert;
import java.math.BigDecimal;
import java.util.Random;
import java.util.concurrent.TimeUnit;
import org.capsum.Capsum;
import org.openjdk.jmh.annotations.Benchmark;
import org.openjdk.jmh.annotations.BenchmarkMode;
import org.openjdk.jmh.annotations.Fork;
import org.openjdk.jmh.annotations.Measurement;
import org.openjdk.jmh.annotations.Mode;
import org.openjdk.jmh.annotations.OutputTimeUnit;
import org.openjdk.jmh.annotations.Scope;
import org.openjdk.jmh.annotations.Setup;
import org.openjdk.jmh.annotations.State;
import org.openjdk.jmh.annotations.Warmup;

/**
 * One BigDecimal amount per call, 4,096 seeded ones taken in turn: amounts
 * of up to fifteen digits with two decimals, as a DECIMAL(15,2) column
 * holds them, fresh objects (toString not yet cached).
 */
@State(Scope.Thread)
@BenchmarkMode(Mode.AverageTime)
@OutputTimeUnit(TimeUnit.NANOSECONDS)
@Warmup(iterations = 3, time = 1)
@Measurement(iterations = 5, time = 1)
@Fork(1)
public class AmountsBench {
    private static final int COUNT = 4096;
    private BigDecimal[] amounts;
    private String[] texts;
    private int next;

    @Setup
    public void setUp() {
        Random rng = new Random(20261222L);
        amounts = new BigDecimal[COUNT];
        texts = new String[COUNT];
        for (int i = 0; i < COUNT; i++) {
            long cents = (long) (rng.nextDouble() * Math.pow(10, 1 + rng.nextInt(15)));
            texts[i] = BigDecimal.valueOf(cents, 2).toPlainString();
        }
    }

    /** A fresh BigDecimal each call, as a row read from a database gives: none has its text cached. */
    private BigDecimal amount() {
        int i = next++ & (COUNT - 1);
        return new BigDecimal(texts[i]);
    }

    @Benchmark
    public BigDecimal baselineNewBigDecimal() {
        return amount();
    }

    @Benchmark
    public String capsumToCapitals() {
        return Capsum.toCapitals(amount());
    }

    @Benchmark
    public String hutoolDigitToChinese() {
        return Convert.digitToChinese(amount());
    }

    @Benchmark
    public String bigDecimalToPlainString() {
        return amount().toPlainString();
    }
}
