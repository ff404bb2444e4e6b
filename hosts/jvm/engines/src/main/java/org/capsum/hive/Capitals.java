package org.capsum.hive;

import org.apache.hadoop.hive.ql.exec.Description;
import org.apache.hadoop.hive.ql.exec.UDFArgumentException;
import org.apache.hadoop.hive.ql.exec.UDFArgumentLengthException;
import org.apache.hadoop.hive.ql.metadata.HiveException;
import org.apache.hadoop.hive.ql.udf.generic.GenericUDF;
import org.apache.hadoop.hive.serde2.objectinspector.ObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.PrimitiveObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.primitive.PrimitiveObjectInspectorFactory;
import org.capsum.Capsum;
import org.capsum.CapsumException;
import org.capsum.Style;

/**
 * capitals(amount [, 'name=value', ...]): the amount in Chinese financial
 * capitals, as capsum-cli writes it. An amount capsum refuses fails the
 * query with capsum's message, which names it ({@link TryCapitals} gives
 * NULL instead); NULL gives NULL.
 * <pre>
 * CREATE TEMPORARY FUNCTION capitals AS 'org.capsum.hive.Capitals';
 * SELECT capitals(amount), capitals(amount, 'unit=圆', 'closing=rules') FROM t;
 * </pre>
 */
@Description(name = "capitals",
        value = "_FUNC_(amount [, 'name=value', ...]) - the amount in Chinese financial capitals (1001.05 -> 壹仟零壹元零伍分)",
        extended = "Styles: unit=元|圆, closing=program|rules, opening=none|人民币, rounding=program|digits, zero=omit|write, figures=strict|lenient.")
public class Capitals extends GenericUDF {
    private transient PrimitiveObjectInspector amount;
    private transient StyleArguments styles;

    String name() {
        return "capitals";
    }

    /** What a refused amount gives: the query fails here. */
    String refused(CapsumException e) throws HiveException {
        throw new HiveException(name() + ": " + e.getMessage(), e);
    }

    @Override
    public ObjectInspector initialize(ObjectInspector[] arguments) throws UDFArgumentException {
        if (arguments.length < 1) {
            throw new UDFArgumentLengthException(name() + "(amount [, 'name=value', ...]) takes an amount");
        }
        amount = Amounts.inspector(name(), arguments[0], 0);
        styles = new StyleArguments(name(), arguments, 1);
        return PrimitiveObjectInspectorFactory.javaStringObjectInspector;
    }

    @Override
    public Object evaluate(DeferredObject[] arguments) throws HiveException {
        Object value = arguments[0].get();
        if (value == null) {
            return null;
        }
        Style style = styles.style(arguments);
        if (style == null) {
            return null;
        }
        Object a = Amounts.value(amount, value);
        try {
            return a instanceof String ? Capsum.toCapitals((String) a, style) : Capsum.toCapitals((Number) a, style);
        } catch (CapsumException e) {
            return refused(e);
        }
    }

    @Override
    public String getDisplayString(String[] children) {
        return getStandardDisplayString(name(), children);
    }
}
