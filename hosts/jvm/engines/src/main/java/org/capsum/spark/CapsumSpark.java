package org.capsum.spark;

import java.math.BigDecimal;
import java.util.Objects;
import org.apache.spark.sql.SparkSession;
import org.apache.spark.sql.api.java.UDF1;
import org.apache.spark.sql.api.java.UDF2;
import org.apache.spark.sql.types.DataTypes;
import org.capsum.Capsum;
import org.capsum.CapsumException;
import org.capsum.Style;

/**
 * capsum's functions through Spark's own UDF API, no Hive support needed:
 * <pre>
 * CapsumSpark.register(spark);                        // capitals, try_capitals, read_capitals, check_capitals
 * CapsumSpark.register(spark, "invoice_", Style.of("unit=圆", "opening=人民币"));  // invoice_capitals, ...
 * spark.sql("SELECT capitals(amount) FROM t");
 * </pre>
 * A function of Spark's UDF API has a fixed style, chosen here; the Hive
 * functions (org.capsum.hive) take style arguments in SQL instead. A refused
 * value fails the query with capsum's message (try_capitals gives NULL).
 */
public final class CapsumSpark {
    private CapsumSpark() {
    }

    /** Registers capitals, try_capitals, read_capitals and check_capitals in the default style. */
    public static void register(SparkSession spark) {
        register(spark, "", Style.DEFAULT);
    }

    /** Registers PREFIXcapitals, PREFIXtry_capitals, PREFIXread_capitals and PREFIXcheck_capitals in a style. */
    public static void register(SparkSession spark, String prefix, Style style) {
        Objects.requireNonNull(spark, "spark");
        Objects.requireNonNull(prefix, "prefix");
        Objects.requireNonNull(style, "style");
        spark.udf().register(prefix + "capitals", (UDF1<Object, String>) amount -> capitals(amount, style, false),
                DataTypes.StringType);
        spark.udf().register(prefix + "try_capitals", (UDF1<Object, String>) amount -> capitals(amount, style, true),
                DataTypes.StringType);
        spark.udf().register(prefix + "read_capitals", (UDF1<String, BigDecimal>) CapsumSpark::read,
                DataTypes.createDecimalType(15, 2));
        spark.udf().register(prefix + "check_capitals", (UDF2<Object, String, String>) (figure, capitals) -> {
            if (figure == null || capitals == null) {
                return null;
            }
            return (figure instanceof String ? Capsum.check((String) figure, capitals, style)
                    : Capsum.check(number(figure), capitals, style)).getVerdict().toString();
        }, DataTypes.StringType);
    }

    private static Number number(Object value) {
        if (value instanceof Number) {
            return (Number) value;
        }
        throw new IllegalArgumentException("capsum takes DECIMAL, STRING, DOUBLE, INT or BIGINT amounts, not "
                + value.getClass().getName());
    }

    static String capitals(Object amount, Style style, boolean orNull) {
        if (amount == null) {
            return null;
        }
        try {
            return amount instanceof String ? Capsum.toCapitals((String) amount, style)
                    : Capsum.toCapitals(number(amount), style);
        } catch (CapsumException e) {
            if (orNull) {
                return null;
            }
            throw e;
        }
    }

    static BigDecimal read(String capitals) {
        return capitals == null ? null : Capsum.readCapitals(capitals);
    }
}
