package org.capsum.hive;

import org.apache.hadoop.hive.common.type.HiveDecimal;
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
import org.apache.hadoop.hive.serde2.typeinfo.TypeInfoFactory;
import org.capsum.Capsum;
import org.capsum.CapsumException;

/**
 * read_capitals(capitals): the amount capitals say, DECIMAL(15,2). Capitals
 * capsum refuses fail the query with capsum's message; NULL gives NULL.
 */
@Description(name = "read_capitals",
        value = "_FUNC_(capitals) - the amount Chinese financial capitals say, as DECIMAL(15,2)")
public class ReadCapitals extends GenericUDF {
    private transient PrimitiveObjectInspector text;

    @Override
    public ObjectInspector initialize(ObjectInspector[] arguments) throws UDFArgumentException {
        if (arguments.length != 1) {
            throw new UDFArgumentLengthException("read_capitals(capitals) takes one text");
        }
        if (!(arguments[0] instanceof PrimitiveObjectInspector)
                || !(StyleArguments.isText((PrimitiveObjectInspector) arguments[0])
                    || ((PrimitiveObjectInspector) arguments[0]).getPrimitiveCategory()
                        == PrimitiveObjectInspector.PrimitiveCategory.VOID)) {
            throw new UDFArgumentTypeException(0, "read_capitals takes a STRING, not " + arguments[0].getTypeName());
        }
        text = (PrimitiveObjectInspector) arguments[0];
        return PrimitiveObjectInspectorFactory.getPrimitiveJavaObjectInspector(TypeInfoFactory.getDecimalTypeInfo(15, 2));
    }

    @Override
    public Object evaluate(DeferredObject[] arguments) throws HiveException {
        Object value = arguments[0].get();
        if (value == null) {
            return null;
        }
        try {
            return HiveDecimal.create(Capsum.readCapitals(PrimitiveObjectInspectorUtils.getString(value, text)));
        } catch (CapsumException e) {
            throw new HiveException("read_capitals: " + e.getMessage(), e);
        }
    }

    @Override
    public String getDisplayString(String[] children) {
        return getStandardDisplayString("read_capitals", children);
    }
}
