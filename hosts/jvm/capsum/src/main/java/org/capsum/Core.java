package org.capsum;

import com.dylibso.chicory.runtime.ByteArrayMemory;
import com.dylibso.chicory.runtime.ExportFunction;
import com.dylibso.chicory.runtime.HostFunction;
import com.dylibso.chicory.runtime.ImportValues;
import com.dylibso.chicory.runtime.Instance;
import com.dylibso.chicory.runtime.Memory;
import com.dylibso.chicory.wasm.WasmModule;
import com.dylibso.chicory.wasm.types.FunctionType;
import com.dylibso.chicory.wasm.types.ValType;
import java.nio.charset.StandardCharsets;
import java.util.List;
import org.capsum.internal.CapsumCore;

/**
 * One instance of capsum's core: the C face compiled to WebAssembly and from
 * there to JVM bytecode at build time. An instance has its own memory and is
 * used by one thread at a time: each thread gets its own ({@link #get}), so
 * callers share nothing that changes.
 *
 * <p>Texts go in as UTF-8 (a lone surrogate as its three bytes, so that the
 * core refuses it and shows it, rather than a '?' standing in for it), and
 * come out as UTF-8: capitals, and messages whose echoed bytes the core has
 * already made printable.
 */
final class Core {
    // The codes, encodings and flags of capsum.h: fixed numbers for good.
    static final int OK = 0;
    static final int E_NOT_A_NUMBER = 1;
    static final int E_OVERFLOW = 2;
    static final int E_TOO_LARGE = 3;
    static final int E_NOT_FINITE = 4;
    static final int E_CAPITALS = 5;
    static final int E_BUFFER = 6;
    static final int E_ARGUMENT = 7;
    static final int E_STYLE = 8;
    static final int UTF8 = 0;
    static final int MESSAGE_CHINESE = 0x01;
    static final int MESSAGE_SHORT_QUOTE = 0x02;

    /** The module, parsed once; every instance is made from it. */
    private static final WasmModule MODULE = CapsumCore.load();

    private static final ThreadLocal<Core> LOCAL = ThreadLocal.withInitial(Core::new);

    static Core get() {
        return LOCAL.get();
    }

    private final Instance instance;
    private final Memory memory;
    private final ExportFunction malloc;
    private final ExportFunction free;
    private final ExportFunction toCapitals;
    private final ExportFunction doubleToCapitals;
    private final ExportFunction doubleText;
    private final ExportFunction readCapitals;
    private final ExportFunction check;
    private final ExportFunction styleSet;
    private final ExportFunction amountMessage;
    private final ExportFunction doubleMessage;
    private final ExportFunction capitalsMessage;
    private final ExportFunction checkMessage;
    private final ExportFunction styleMessage;

    // Out-parameters, each 8-byte aligned, in one block of the core's memory.
    private final int pWritten;
    private final int pCents;
    private final int pPosition;
    private final int pVerdict;
    private final int pFigureCode;
    private final int pFigureCents;
    private final int pCapitalsCode;
    private final int pCapitalsCents;
    private final int pStyle;

    // Input and output buffers in the core's memory, grown when a text needs more.
    private int in1;
    private int in1Capacity;
    private int in2;
    private int in2Capacity;
    private int out;
    private int outCapacity;

    // The UTF-8 bytes of the text being passed in, before they are copied over.
    private byte[] bytes = new byte[256];

    private Core() {
        FunctionType noticeType = FunctionType.of(List.of(ValType.I32), List.of());
        ImportValues imports = ImportValues.builder()
                // The memory grew: nothing to do, Memory sees the new size itself.
                .addFunction(new HostFunction("env", "emscripten_notify_memory_growth", noticeType,
                        (inst, args) -> null))
                // Reached only if the core aborted, which none of capsum.h's paths does.
                .addFunction(new HostFunction("wasi_snapshot_preview1", "proc_exit", noticeType,
                        (inst, args) -> {
                            throw new IllegalStateException("capsum's core stopped (exit code " + args[0] + ")");
                        }))
                .build();
        instance = Instance.builder(MODULE)
                .withImportValues(imports)
                // A plain byte array: faster to read and write than the default ByteBuffer.
                .withMemoryFactory(ByteArrayMemory::new)
                .withMachineFactory(CapsumCore::create)
                .build();
        memory = instance.memory();
        // A module without an entry point: its constructors run here.
        instance.export("_initialize").apply();
        malloc = instance.export("malloc");
        free = instance.export("free");
        toCapitals = instance.export("capsum_to_capitals");
        doubleToCapitals = instance.export("capsum_double_to_capitals");
        doubleText = instance.export("capsum_double_text");
        readCapitals = instance.export("capsum_read_capitals");
        check = instance.export("capsum_check");
        styleSet = instance.export("capsum_style_set");
        amountMessage = instance.export("capsum_amount_message");
        doubleMessage = instance.export("capsum_double_message");
        capitalsMessage = instance.export("capsum_capitals_message");
        checkMessage = instance.export("capsum_check_message");
        styleMessage = instance.export("capsum_style_message");

        int block = allocate(80);
        pWritten = block;
        pPosition = block + 8;
        pVerdict = block + 16;
        pFigureCode = block + 24;
        pCapitalsCode = block + 32;
        pStyle = block + 40;
        pCents = block + 48;
        pFigureCents = block + 56;
        pCapitalsCents = block + 64;
        in1Capacity = 1024;
        in1 = allocate(in1Capacity);
        in2Capacity = 1024;
        in2 = allocate(in2Capacity);
        outCapacity = 1024;
        out = allocate(outCapacity);
    }

    private int allocate(int size) {
        int address = (int) malloc.apply(size)[0];
        if (address == 0) {
            throw new OutOfMemoryError("capsum's core has no room for " + size + " bytes");
        }
        return address;
    }

    // ---- texts in -------------------------------------------------------------

    /** The UTF-8 bytes of text into {@link #bytes}; returns their count. */
    private int encode(CharSequence text) {
        int n = text.length();
        if (bytes.length < n * 3) {
            bytes = new byte[Math.max(n * 3, bytes.length * 2)];
        }
        byte[] b = bytes;
        int at = 0;
        for (int i = 0; i < n; i++) {
            char c = text.charAt(i);
            if (c < 0x80) {
                b[at++] = (byte) c;
            } else if (c < 0x800) {
                b[at++] = (byte) (0xC0 | (c >> 6));
                b[at++] = (byte) (0x80 | (c & 0x3F));
            } else if (Character.isHighSurrogate(c) && i + 1 < n && Character.isLowSurrogate(text.charAt(i + 1))) {
                int cp = Character.toCodePoint(c, text.charAt(++i));
                b[at++] = (byte) (0xF0 | (cp >> 18));
                b[at++] = (byte) (0x80 | ((cp >> 12) & 0x3F));
                b[at++] = (byte) (0x80 | ((cp >> 6) & 0x3F));
                b[at++] = (byte) (0x80 | (cp & 0x3F));
            } else {
                // Every other char, a lone surrogate included, as three bytes.
                b[at++] = (byte) (0xE0 | (c >> 12));
                b[at++] = (byte) (0x80 | ((c >> 6) & 0x3F));
                b[at++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        return at;
    }

    /** text into the first input buffer; returns its length in bytes. */
    private int putFirst(CharSequence text) {
        int n = encode(text);
        if (n > in1Capacity) {
            free.apply(in1);
            in1Capacity = Math.max(n, in1Capacity * 2);
            in1 = allocate(in1Capacity);
        }
        memory.write(in1, bytes, 0, n);
        return n;
    }

    private int putSecond(CharSequence text) {
        int n = encode(text);
        if (n > in2Capacity) {
            free.apply(in2);
            in2Capacity = Math.max(n, in2Capacity * 2);
            in2 = allocate(in2Capacity);
        }
        memory.write(in2, bytes, 0, n);
        return n;
    }

    private void growOut(int needed) {
        free.apply(out);
        outCapacity = Math.max(needed, outCapacity * 2);
        out = allocate(outCapacity);
    }

    private String written() {
        int n = memory.readInt(pWritten);
        return new String(memory.readBytes(out, n), StandardCharsets.UTF_8);
    }

    private static void argument(int code, String what) {
        // Only a wrong call of the C face gets here, which this class never makes.
        throw new IllegalStateException("capsum's core refused the call " + what + " (code " + code + ")");
    }

    String version() {
        int address = (int) instance.export("capsum_version_string").apply()[0];
        return memory.readCString(address, StandardCharsets.UTF_8);
    }

    // ---- converting -------------------------------------------------------------

    /** The last capitals written, after a call that returned {@link #OK}. */
    String capitals() {
        return written();
    }

    /** capsum_to_capitals of text; the capitals then from {@link #capitals()}. */
    int toCapitals(CharSequence text, char separator, int style) {
        int n = putFirst(text);
        int code = (int) toCapitals.apply(in1, n, separator, style, UTF8, out, outCapacity, pWritten)[0];
        if (code == E_BUFFER) {
            growOut(memory.readInt(pWritten));
            code = (int) toCapitals.apply(in1, n, separator, style, UTF8, out, outCapacity, pWritten)[0];
        }
        if (code == E_BUFFER) {
            argument(code, "capsum_to_capitals");
        }
        // E_ARGUMENT here is a separator that cannot separate: the caller says so.
        return code;
    }

    int doubleToCapitals(double value, int style) {
        long bits = Double.doubleToRawLongBits(value);
        int code = (int) doubleToCapitals.apply(bits, style, UTF8, out, outCapacity, pWritten)[0];
        if (code == E_ARGUMENT || code == E_BUFFER) {
            argument(code, "capsum_double_to_capitals");
        }
        return code;
    }

    /** The shortest text of a finite double, as capsum converts it. */
    String doubleText(double value) {
        if (outCapacity < 400) {
            growOut(400);
        }
        int code = (int) doubleText.apply(Double.doubleToRawLongBits(value), out, outCapacity, pWritten)[0];
        if (code != OK) {
            return null;
        }
        return written();
    }

    // ---- reading ------------------------------------------------------------------

    /** capsum_read_capitals; the cents then from {@link #cents()}, the place from {@link #position()}. */
    int readCapitals(CharSequence text) {
        int n = putFirst(text);
        int code = (int) readCapitals.apply(in1, n, UTF8, pCents, pPosition)[0];
        if (code == E_ARGUMENT) {
            argument(code, "capsum_read_capitals");
        }
        return code;
    }

    long cents() {
        return memory.readLong(pCents);
    }

    int position() {
        return memory.readInt(pPosition);
    }

    // ---- checking -----------------------------------------------------------------

    /** capsum_check; returns the verdict, the rest then from the accessors below. */
    int check(CharSequence figure, char separator, CharSequence capitals, int style) {
        int fn = putFirst(figure);
        int cn = putSecond(capitals);
        int code = (int) check.apply(in1, fn, separator, in2, cn, style, UTF8,
                pVerdict, pFigureCode, pFigureCents, pCapitalsCode, pCapitalsCents)[0];
        if (code != OK) {
            argument(code, "capsum_check");
        }
        return memory.readInt(pVerdict);
    }

    int figureCode() {
        return memory.readInt(pFigureCode);
    }

    long figureCents() {
        return memory.readLong(pFigureCents);
    }

    int capitalsCode() {
        return memory.readInt(pCapitalsCode);
    }

    long capitalsCents() {
        return memory.readLong(pCapitalsCents);
    }

    /** The message of the last check's figure and capitals (put there by {@link #check}). */
    String checkMessage(int figureLength, int capitalsLength, char separator, int style, int flags) {
        while (true) {
            int code = (int) checkMessage.apply(in1, figureLength, separator, in2, capitalsLength, style, UTF8,
                    flags, out, outCapacity, pWritten)[0];
            if (code == OK) {
                return written();
            }
            if (code != E_BUFFER) {
                argument(code, "capsum_check_message");
            }
            growOut(memory.readInt(pWritten));
        }
    }

    /** The check's message for a figure and capitals, in the language of flags. */
    String checkMessage(CharSequence figure, char separator, CharSequence capitals, int style, int flags) {
        int fn = putFirst(figure);
        int cn = putSecond(capitals);
        return checkMessage(fn, cn, separator, style, flags);
    }

    // ---- styles -------------------------------------------------------------------

    /** capsum_style_set on style for one name and word (name null: word is "name=word").
     *  Returns the new style, or -1 when the vocabulary does not know them. */
    int styleSet(int style, CharSequence name, CharSequence word) {
        int nn = name == null ? 0 : putFirst(name);
        int wn = putSecond(word);
        memory.writeI32(pStyle, style);
        int code = (int) styleSet.apply(pStyle, name == null ? 0 : in1, nn, in2, wn, UTF8)[0];
        if (code == E_STYLE) {
            return -1;
        }
        if (code != OK) {
            argument(code, "capsum_style_set");
        }
        return memory.readInt(pStyle);
    }

    String styleMessage(CharSequence name, CharSequence word, int flags) {
        int nn = name == null ? 0 : putFirst(name);
        int wn = putSecond(word);
        while (true) {
            int code = (int) styleMessage.apply(name == null ? 0 : in1, nn, in2, wn, UTF8, flags,
                    out, outCapacity, pWritten)[0];
            if (code == OK) {
                return written();
            }
            if (code != E_BUFFER) {
                argument(code, "capsum_style_message");
            }
            growOut(memory.readInt(pWritten));
        }
    }

    // ---- messages -----------------------------------------------------------------

    String amountMessage(CharSequence text, char separator, int style, int flags) {
        int n = putFirst(text);
        while (true) {
            int code = (int) amountMessage.apply(in1, n, separator, style, UTF8, flags,
                    out, outCapacity, pWritten)[0];
            if (code == OK) {
                return written();
            }
            if (code != E_BUFFER) {
                argument(code, "capsum_amount_message");
            }
            growOut(memory.readInt(pWritten));
        }
    }

    String doubleMessage(double value, int style, int flags) {
        while (true) {
            int code = (int) doubleMessage.apply(Double.doubleToRawLongBits(value), style, UTF8, flags,
                    out, outCapacity, pWritten)[0];
            if (code == OK) {
                return written();
            }
            if (code != E_BUFFER) {
                argument(code, "capsum_double_message");
            }
            growOut(memory.readInt(pWritten));
        }
    }

    String capitalsMessage(CharSequence text, int flags) {
        int n = putFirst(text);
        while (true) {
            int code = (int) capitalsMessage.apply(in1, n, UTF8, flags, out, outCapacity, pWritten)[0];
            if (code == OK) {
                return written();
            }
            if (code != E_BUFFER) {
                argument(code, "capsum_capitals_message");
            }
            growOut(memory.readInt(pWritten));
        }
    }
}
