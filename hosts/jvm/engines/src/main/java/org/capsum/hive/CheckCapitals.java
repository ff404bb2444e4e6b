package org.capsum.hive;

import org.apache.hadoop.hive.ql.exec.Description;
import org.apache.hadoop.hive.ql.exec.UDFArgumentException;
import org.apache.hadoop.hive.ql.exec.UDFArgumentLengthException;
import org.apache.hadoop.hive.ql.exec.UDFArgumentTypeException;
import org.apache.hadoop.hive.ql.metadata.HiveException;
import org.apache.hadoop.hive.ql.udf.generic.GenericUDF;
import org.apache.hadoop.hive.serde2.objectinspector.ObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.PrimitiveObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.primitive.PrimitiveObjectInspectorFactory;
import org.apache.hadoop.hive.serde2.objectinspector.primitive.PrimitiveObjectInspectorUtils;
import org.capsum.Capsum;
import org.capsum.CheckResult;
import org.capsum.Style;

/**
 * check_capitals(figure, capitals [, 'name=value', ...]): 'ok',
 * 'same-amount', 'mismatch' or 'error', as capsum-cli --check says it. A
 * figure or capitals capsum refuses are the verdict 'error', not a failed
 * query; NULL gives NULL.
 */
@Description(name = "check_capitals",
        value = "_FUNC_(figure, capitals [, 'name=value', ...]) - 'ok', 'same-amount', 'mismatch' or 'error'")
public class CheckCapitals extends GenericUDF {
    private transient PrimitiveObjectInspector figure;
    private transient PrimitiveObjectInspector capitals;
    private transient StyleArguments styles;

    @Override
    public ObjectInspector initialize(ObjectInspector[] arguments) throws UDFArgumentException {
        if (arguments.length < 2) {
            throw new UDFArgumentLengthException("check_capitals(figure, capitals [, 'name=value', ...]) takes two texts");
        }
        figure = Amounts.inspector("check_capitals", arguments[0], 0);
        if (!(arguments[1] instanceof PrimitiveObjectInspector)
                || !(StyleArguments.isText((PrimitiveObjectInspector) arguments[1])
                    || ((PrimitiveObjectInspector) arguments[1]).getPrimitiveCategory()
                        == PrimitiveObjectInspector.PrimitiveCategory.VOID)) {
            throw new UDFArgumentTypeException(1, "check_capitals takes capitals as a STRING, not " + arguments[1].getTypeName());
        }
        capitals = (PrimitiveObjectInspector) arguments[1];
        styles = new StyleArguments("check_capitals", arguments, 2);
        return PrimitiveObjectInspectorFactory.javaStringObjectInspector;
    }

    @Override
    public Object evaluate(DeferredObject[] arguments) throws HiveException {
        Object f = arguments[0].get();
        Object c = arguments[1].get();
        if (f == null || c == null) {
            return null;
        }
        Style style = styles.style(arguments);
        if (style == null) {
            return null;
        }
        Object a = Amounts.value(figure, f);
        String text = PrimitiveObjectInspectorUtils.getString(c, capitals);
        CheckResult r = a instanceof String ? Capsum.check((String) a, text, style) : Capsum.check((Number) a, text, style);
        return r.getVerdict().toString();
    }

    @Override
    public String getDisplayString(String[] children) {
        return getStandardDisplayString("check_capitals", children);
    }
}
