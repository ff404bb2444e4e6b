package org.capsum.bench;

import java.util.concurrent.TimeUnit;
import org.apache.spark.sql.SparkSession;
import org.capsum.spark.CapsumSpark;
import org.openjdk.jmh.annotations.Benchmark;
import org.openjdk.jmh.annotations.BenchmarkMode;
import org.openjdk.jmh.annotations.Fork;
import org.openjdk.jmh.annotations.Level;
import org.openjdk.jmh.annotations.Measurement;
import org.openjdk.jmh.annotations.Mode;
import org.openjdk.jmh.annotations.OutputTimeUnit;
import org.openjdk.jmh.annotations.Scope;
import org.openjdk.jmh.annotations.Setup;
import org.openjdk.jmh.annotations.State;
import org.openjdk.jmh.annotations.TearDown;
import org.openjdk.jmh.annotations.Warmup;

/**
 * Spark local mode (local[4]): a cached table of 1,000,000 DECIMAL(15,2)
 * amounts in four partitions, each query summing the lengths of a text made
 * from every row, so that every row's text is made and nothing is collected.
 */
@State(Scope.Benchmark)
@BenchmarkMode(Mode.AverageTime)
@OutputTimeUnit(TimeUnit.MILLISECONDS)
@Warmup(iterations = 3)
@Measurement(iterations = 5)
@Fork(value = 1, jvmArgsAppend = {"-Xmx3g", "--add-opens=java.base/java.lang=ALL-UNNAMED",
    "--add-opens=java.base/java.lang.invoke=ALL-UNNAMED", "--add-opens=java.base/java.lang.reflect=ALL-UNNAMED",
    "--add-opens=java.base/java.io=ALL-UNNAMED", "--add-opens=java.base/java.net=ALL-UNNAMED",
    "--add-opens=java.base/java.nio=ALL-UNNAMED", "--add-opens=java.base/java.util=ALL-UNNAMED",
    "--add-opens=java.base/java.util.concurrent=ALL-UNNAMED", "--add-opens=java.base/java.util.concurrent.atomic=ALL-UNNAMED",
    "--add-opens=java.base/jdk.internal.ref=ALL-UNNAMED", "--add-opens=java.base/sun.nio.ch=ALL-UNNAMED",
    "--add-opens=java.base/sun.nio.cs=ALL-UNNAMED", "--add-opens=java.base/sun.security.action=ALL-UNNAMED",
    "--add-opens=java.base/sun.util.calendar=ALL-UNNAMED", "-Djdk.reflect.useDirectMethodHandle=false",
    "-Dio.netty.tryReflectionSetAccessible=true"})
public class SparkBench {
    private SparkSession spark;

    @Setup(Level.Trial)
    public void start() {
        spark = SparkSession.builder().master("local[4]").appName("capsum-bench")
                .config("spark.ui.enabled", "false")
                .config("spark.sql.shuffle.partitions", "4")
                .config("spark.hadoop.javax.jdo.option.ConnectionURL", "jdbc:derby:memory:bench;create=true")
                .enableHiveSupport().getOrCreate();
        spark.sparkContext().setLogLevel("ERROR");
        spark.sql("CREATE TEMPORARY FUNCTION capitals AS 'org.capsum.hive.Capitals'");
        CapsumSpark.register(spark, "udf_", org.capsum.Style.DEFAULT);
        // Seeded amounts up to fifteen digits, from the row number.
        spark.range(0, 1_000_000, 1, 4)
                .selectExpr("CAST(pmod(xxhash64(id), 1000000000000000) AS DECIMAL(15, 0)) / 100 AS raw")
                .selectExpr("CAST(raw AS DECIMAL(15, 2)) AS d")
                .createOrReplaceTempView("source");
        spark.sql("CACHE TABLE amounts AS SELECT d FROM source");
        spark.sql("SELECT count(*) FROM amounts").collectAsList();
    }

    @TearDown(Level.Trial)
    public void stop() {
        spark.stop();
    }

    private long sum(String expression) {
        return spark.sql("SELECT sum(length(" + expression + ")) FROM amounts").first().getLong(0);
    }

    @Benchmark
    public long castToString() {
        return sum("CAST(d AS STRING)");
    }

    @Benchmark
    public long hiveCapitals() {
        return sum("capitals(d)");
    }

    @Benchmark
    public long sparkUdfCapitals() {
        return sum("udf_capitals(d)");
    }
}
