package org.capsum.hive;

import org.apache.hadoop.hive.ql.exec.UDFArgumentTypeException;
import org.apache.hadoop.hive.serde2.objectinspector.ObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.PrimitiveObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.primitive.HiveDecimalObjectInspector;
import org.apache.hadoop.hive.serde2.objectinspector.primitive.PrimitiveObjectInspectorUtils;

/** An amount argument of a Hive function: DECIMAL, a text, DOUBLE, or an integer (TINYINT to BIGINT). */
final class Amounts {
    private Amounts() {
    }

    static PrimitiveObjectInspector inspector(String function, ObjectInspector oi, int place)
            throws UDFArgumentTypeException {
        if (oi instanceof PrimitiveObjectInspector) {
            PrimitiveObjectInspector p = (PrimitiveObjectInspector) oi;
            switch (p.getPrimitiveCategory()) {
                case DECIMAL:
                case STRING:
                case VARCHAR:
                case CHAR:
                case DOUBLE:
                case BYTE:
                case SHORT:
                case INT:
                case LONG:
                case VOID:
                    return p;
                default:
                    break;
            }
        }
        throw new UDFArgumentTypeException(place, function + " takes a DECIMAL, STRING, DOUBLE, INT or BIGINT amount, not "
                + oi.getTypeName() + " (CAST a FLOAT to DOUBLE or DECIMAL)");
    }

    /** The row's amount as the library takes it: BigDecimal, String, Double or Long. */
    static Object value(PrimitiveObjectInspector oi, Object value) {
        switch (oi.getPrimitiveCategory()) {
            case DECIMAL:
                return ((HiveDecimalObjectInspector) oi).getPrimitiveJavaObject(value).bigDecimalValue();
            case DOUBLE:
                return PrimitiveObjectInspectorUtils.getDouble(value, oi);
            case BYTE:
            case SHORT:
            case INT:
            case LONG:
                return PrimitiveObjectInspectorUtils.getLong(value, oi);
            default:
                return PrimitiveObjectInspectorUtils.getString(value, oi);
        }
    }
}
