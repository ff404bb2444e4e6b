package org.capsum;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** capsum-cli, run on lines: what the library must match byte for byte (capsum.cli names it). */
public final class Cli {
    private Cli() {
    }

    public static Path path() {
        String p = System.getProperty("capsum.cli");
        assertTrue(p != null && Files.isExecutable(Paths.get(p)), "capsum.cli must name capsum-cli: " + p);
        return Paths.get(p);
    }

    /** Whether this capsum-cli knows an option (its --help lists it). */
    public static boolean knows(String option) {
        return run(List.of("--help"), List.of()).stdout.contains(option);
    }

    /** capsum-cli's output line and message (null for none) for each line. */
    public static final class Lines {
        public final List<String> out = new ArrayList<>();
        public final List<List<String>> messages = new ArrayList<>();

        public String message(int i) {
            List<String> m = messages.get(i);
            return m.isEmpty() ? null : m.get(0);
        }
    }

    public static final class Raw {
        public final String stdout;
        final String stderr;

        Raw(String stdout, String stderr) {
            this.stdout = stdout;
            this.stderr = stderr;
        }
    }

    public static Raw run(List<String> options, List<byte[]> lines) {
        List<String> command = new ArrayList<>();
        command.add(path().toString());
        command.addAll(options);
        try {
            Process p = new ProcessBuilder(command).start();
            // A thread of its own for each stream (not a shared pool, which on a
            // small machine may run one drain after the other while capsum-cli
            // waits for the other to be read).
            CompletableFuture<byte[]> out = drainer(p.getInputStream());
            CompletableFuture<byte[]> err = drainer(p.getErrorStream());
            try (OutputStream in = p.getOutputStream()) {
                ByteArrayOutputStream all = new ByteArrayOutputStream();
                for (byte[] line : lines) {
                    all.write(line);
                    all.write('\n');
                }
                all.writeTo(in);
            }
            int status = p.waitFor();
            Raw raw = new Raw(new String(out.join(), StandardCharsets.UTF_8), new String(err.join(), StandardCharsets.UTF_8));
            assertTrue(status == 0 || status == 1, "capsum-cli exited with " + status + ": " + raw.stderr);
            return raw;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
    }

    // The line's number in English, or (with --lang zh) in Chinese.
    private static final Pattern MESSAGE = Pattern.compile("capsum-cli: (?:line (\\d+): |第 (\\d+) 行：)(.*)");

    public static Lines lines(List<String> options, List<byte[]> lines) {
        Raw raw = run(options, lines);
        Lines result = new Lines();
        List<String> out = Arrays.asList(raw.stdout.split("\n", -1));
        assertEquals(lines.size() + 1, out.size(), "capsum-cli wrote a line for each line");
        assertEquals("", out.get(lines.size()));
        result.out.addAll(out.subList(0, lines.size()));
        for (int i = 0; i < lines.size(); i++) {
            result.messages.add(new ArrayList<>());
        }
        for (String e : raw.stderr.split("\n")) {
            if (e.isEmpty()) {
                continue;
            }
            Matcher m = MESSAGE.matcher(e);
            assertTrue(m.matches(), "a message of capsum-cli: " + e);
            // A figure the lenient reading would take is told how to have it read
            // as each face asks: capsum-cli's --lenient is the C face's figures=lenient.
            String number = m.group(1) != null ? m.group(1) : m.group(2);
            result.messages.get(Integer.parseInt(number) - 1).add(m.group(3).replace("--lenient", "figures=lenient"));
        }
        return result;
    }

    private static CompletableFuture<byte[]> drainer(InputStream s) {
        CompletableFuture<byte[]> result = new CompletableFuture<>();
        Thread t = new Thread(() -> {
            try {
                result.complete(drain(s));
            } catch (RuntimeException e) {
                result.completeExceptionally(e);
            }
        }, "capsum-cli output");
        t.setDaemon(true);
        t.start();
        return result;
    }

    private static byte[] drain(InputStream s) {
        try (s) {
            return s.readAllBytes();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** The bytes the library gives the core for a text: UTF-8, a lone surrogate as its three bytes. */
    public static byte[] bytes(String text) {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (Character.isHighSurrogate(c) && i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1))) {
                b.writeBytes(text.substring(i, i + 2).getBytes(StandardCharsets.UTF_8));
                i++;
            } else if (Character.isSurrogate(c)) {
                b.write(0xE0 | (c >> 12));
                b.write(0x80 | ((c >> 6) & 0x3F));
                b.write(0x80 | (c & 0x3F));
            } else {
                b.writeBytes(String.valueOf(c).getBytes(StandardCharsets.UTF_8));
            }
        }
        return b.toByteArray();
    }
}
