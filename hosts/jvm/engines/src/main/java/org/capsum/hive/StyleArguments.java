package org.capsum.hive;

import java.util.Arrays;
import org.apache.hadoop.hive.ql.exec.UDFArgumentException;
import org.apache.hadoop.hive.ql.exec.UDFArgumentTypeException;
import org.apache.hadoop.hive.ql.metadata.HiveException;
import org.apache.hadoop.hive.ql.udf.generic.GenericUDF.DeferredObject;
import org.apache.hadoop.hive.serde2.objectinspector.ConstantObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.ObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.PrimitiveObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.primitive.PrimitiveObjectInspectorUtils;
import org.capsum.CapsumException;
import org.capsum.Style;

/**
 * The style arguments after a function's first ones: texts such as
 * 'unit=圆' or 'closing=rules', each handed to the core's vocabulary. When
 * they are constants (as they nearly always are) they are read once, when
 * the query is planned, and a wrong one fails it there; else the last ones
 * seen are kept, so that a column of the same settings is read once.
 */
final class StyleArguments {
    private final int first;
    private final PrimitiveObjectInspector[] inspectors;
    private Style constant;
    private String[] lastWords;
    private Style lastStyle = Style.DEFAULT;

    StyleArguments(String function, ObjectInspector[] arguments, int first) throws UDFArgumentException {
        this.first = first;
        inspectors = new PrimitiveObjectInspector[arguments.length - first];
        boolean allConstant = true;
        for (int i = first; i < arguments.length; i++) {
            ObjectInspector oi = arguments[i];
            if (!(oi instanceof PrimitiveObjectInspector) || !isText((PrimitiveObjectInspector) oi)) {
                throw new UDFArgumentTypeException(i, function + ": a style argument is a text such as 'unit=圆', not "
                        + oi.getTypeName());
            }
            inspectors[i - first] = (PrimitiveObjectInspector) oi;
            allConstant &= oi instanceof ConstantObjectInspector;
        }
        if (allConstant) {
            String[] words = new String[inspectors.length];
            for (int i = 0; i < words.length; i++) {
                Object value = ((ConstantObjectInspector) inspectors[i]).getWritableConstantValue();
                if (value == null) {
                    throw new UDFArgumentException(function + ": a style argument is NULL");
                }
                words[i] = PrimitiveObjectInspectorUtils.getString(value, inspectors[i]);
            }
            try {
                constant = Style.of(words);
            } catch (CapsumException e) {
                throw new UDFArgumentException(function + ": " + e.getMessage());
            }
        }
    }

    static boolean isText(PrimitiveObjectInspector oi) {
        switch (oi.getPrimitiveCategory()) {
            case STRING:
            case VARCHAR:
            case CHAR:
                return true;
            default:
                return false;
        }
    }

    /** The style of this row; null when a style argument is NULL (the row's result is NULL). */
    Style style(DeferredObject[] arguments) throws HiveException {
        if (constant != null) {
            return constant;
        }
        String[] words = new String[inspectors.length];
        for (int i = 0; i < words.length; i++) {
            Object value = arguments[first + i].get();
            if (value == null) {
                return null;
            }
            words[i] = PrimitiveObjectInspectorUtils.getString(value, inspectors[i]);
        }
        if (!Arrays.equals(words, lastWords)) {
            try {
                lastStyle = Style.of(words);
            } catch (CapsumException e) {
                throw new HiveException(e.getMessage(), e);
            }
            lastWords = words;
        }
        return lastStyle;
    }
}
