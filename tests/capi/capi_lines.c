/*
 * capsum-cli's three modes written again in C on top of capsum.h alone, for
 * the identity test (capi_identity.sh): fed the same lines, it must write
 * byte for byte what capsum-cli writes, on standard output and on standard
 * error.  Only the line handling is this program's own (lines, the
 * "capsum-cli: line N: " prefix, escaping the echoed cells of --check);
 * every capital, figure, verdict and message comes from the library.
 *
 *   capi_lines [--read | --check] [--cp936] [--separator C] < lines
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "capsum.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

/* Set to 1 by any line that fails to convert, read or check; it becomes the exit status. */
static int failed = 0;

/* A failed write exits with 3, the status this program uses for its own failures. Zero-length
   writes are skipped. */
static void put(FILE *stream, const char *bytes, size_t length) {
  if (length != 0 && fwrite(bytes, 1, length, stream) != length) exit(3);
}

/* As capsum-cli echoes input cells: bytes below 0x20 and 0x7F as \xHH. */
static void put_escaped(FILE *stream, const char *bytes, size_t length) {
  /* Each control byte becomes four characters; for example, a tab becomes \x09. Bytes from 0x80 up
     pass through, so multibyte text is echoed whole. */
  static const char hex[] = "0123456789ABCDEF";
  size_t i;
  for (i = 0; i < length; ++i) {
    const unsigned char byte = (unsigned char)bytes[i];
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[4];
      escaped[0] = '\\';
      escaped[1] = 'x';
      escaped[2] = hex[byte >> 4];
      escaped[3] = hex[byte & 15];
      put(stream, escaped, 4);
    } else {
      put(stream, bytes + i, 1);
    }
  }
}

/* A message from the library: asked with a small buffer, then with the
 * size it reported. */
typedef int (*message_call)(const void *args, char *out, size_t capacity, size_t *written);

/* The message is first asked for in 64 bytes. On CAPSUM_E_BUFFER, `written` holds the size to
   allocate for the second call. Any other failure exits with 3. */
static void report(size_t number, message_call call, const void *args) {
  char small[64];
  size_t written = 0;
  char *message = small;
  int code = call(args, small, sizeof small, &written);
  if (code == CAPSUM_E_BUFFER) {
    message = (char *)malloc(written);
    if (message == NULL) exit(3);
    code = call(args, message, written, &written);
  }
  if (code != CAPSUM_OK) {
    fprintf(stderr, "capi_lines: the message call failed: %s\n", capsum_code_name(code));
    exit(3);
  }
  fprintf(stderr, "capsum-cli: line %lu: ", (unsigned long)number);
  put(stderr, message, written);
  put(stderr, "\n", 1);
  if (message != small) free(message);
}

/* The arguments for every message_call: `a` is the cell the message is about, and `b` is the
   capitals cell of a check. `flags` asks the message to name its cell. */
struct texts {
  const char *a;
  size_t a_length;
  const char *b;
  size_t b_length;
  char separator;
  int encoding;
  unsigned flags; /* CAPSUM_MESSAGE_* */
};

/* These adapters unpack texts into each library message call, so report can retry any of them in
   the same way. Default style matches the conversions. */
static int amount_message(const void *args, char *out, size_t capacity, size_t *written) {
  const struct texts *t = (const struct texts *)args;
  return capsum_amount_message(t->a, t->a_length, t->separator, CAPSUM_STYLE_DEFAULT, t->encoding, t->flags, out,
                               capacity, written);
}

static int capitals_message(const void *args, char *out, size_t capacity, size_t *written) {
  const struct texts *t = (const struct texts *)args;
  return capsum_capitals_message(t->a, t->a_length, t->encoding, t->flags, out, capacity, written);
}

static int check_message(const void *args, char *out, size_t capacity, size_t *written) {
  const struct texts *t = (const struct texts *)args;
  return capsum_check_message(t->a, t->a_length, t->separator, t->b, t->b_length, CAPSUM_STYLE_DEFAULT,
                              t->encoding, t->flags, out, capacity, written);
}

/* An empty line gives an empty output line with no message, so output lines stay aligned with
   input lines. A failed line also gives an empty output line, with its message on standard error. */
static void convert_line(const char *line, size_t length, size_t number, char separator, int encoding) {
  char out[CAPSUM_CAPITALS_CAPACITY];
  size_t written = 0;
  int code;
  if (length == 0) {
    put(stdout, "\n", 1);
    return;
  }
  code = capsum_to_capitals(line, length, separator, CAPSUM_STYLE_DEFAULT, encoding, out, sizeof out, &written);
  if (code == CAPSUM_OK) {
    put(stdout, out, written);
  } else {
    struct texts t;
    t.a = line;
    t.a_length = length;
    t.b = NULL;
    t.b_length = 0;
    t.separator = separator;
    t.encoding = encoding;
    t.flags = 0;
    failed = 1;
    report(number, amount_message, &t);
  }
  put(stdout, "\n", 1);
}

/* `t.separator` is never passed on by capitals_message. */
static void read_line(const char *line, size_t length, size_t number, int encoding) {
  int64_t cents = 0;
  int code;
  if (length == 0) {
    put(stdout, "\n", 1);
    return;
  }
  code = capsum_read_capitals(line, length, encoding, &cents, NULL);
  if (code == CAPSUM_OK) {
    char figure[CAPSUM_FIGURE_CAPACITY];
    size_t written = 0;
    /* Formatting a figure that was just read is not expected to fail, so a failure here exits with
       3. */
    if (capsum_figure(cents, figure, sizeof figure, &written) != CAPSUM_OK) exit(3);
    put(stdout, figure, written);
  } else {
    struct texts t;
    t.a = line;
    t.a_length = length;
    t.b = NULL;
    t.b_length = 0;
    t.separator = '.';
    t.encoding = encoding;
    t.flags = 0;
    failed = 1;
    report(number, capitals_message, &t);
  }
  put(stdout, "\n", 1);
}

static void check_line(const char *line, size_t length, size_t number, char separator, int encoding) {
  /* The split is at the first tab, so `b` keeps any later tabs. Without a tab, the whole line is
     the figure and `b` is NULL with length 0. For example, "12.5\tX" gives a_length 4. */
  const char *tab = (const char *)memchr(line, '\t', length);
  struct texts t;
  int verdict, figure_code = -1, capitals_code = -1, both;
  if (length == 0) {
    put(stdout, "\n", 1);
    return;
  }
  t.a = line;
  t.a_length = tab != NULL ? (size_t)(tab - line) : length;
  t.b = tab != NULL ? tab + 1 : NULL;
  t.b_length = tab != NULL ? length - t.a_length - 1 : 0;
  t.separator = separator;
  t.encoding = encoding;
  t.flags = 0;
  /* The echoed cells and their tabs are written before any verdict, even when the cells are empty. */
  put_escaped(stdout, t.a, t.a_length);
  put(stdout, "\t", 1);
  put_escaped(stdout, t.b, t.b_length);
  put(stdout, "\t", 1);
  /* A line holding only a tab echoes its two empty cells and gets no verdict. */
  if (t.a_length == 0 && t.b_length == 0) {
    put(stdout, "\n", 1);
    return;
  }
  /* Only the call itself failing exits. The per-cell outcomes come back in figure_code and
     capitals_code. */
  if (capsum_check(t.a, t.a_length, separator, t.b, t.b_length, CAPSUM_STYLE_DEFAULT, encoding, &verdict,
                   &figure_code, NULL, &capitals_code, NULL) != CAPSUM_OK)
    exit(3);
  /* When both cells fail, each message says its cell (the line without a
   * tab says it has no capitals). */
  both = figure_code != CAPSUM_OK && capitals_code != CAPSUM_OK && tab != NULL;
  if (figure_code != CAPSUM_OK) {
    struct texts f = t;
    f.flags = both ? CAPSUM_MESSAGE_FIGURE_CELL : 0;
    report(number, amount_message, &f);
  }
  /* The capitals message is given only when the verdict is an error. A line without a tab gets a
     fixed text here, not a library message. */
  if (verdict == CAPSUM_VERDICT_ERROR && capitals_code != CAPSUM_OK) {
    if (tab != NULL) {
      struct texts c = t;
      c.a = t.b;
      c.a_length = t.b_length;
      c.flags = both ? CAPSUM_MESSAGE_CAPITALS_CELL : 0;
      report(number, capitals_message, &c);
    } else {
      fprintf(stderr, "capsum-cli: line %lu: no capitals: the line has no tab between figure and capitals.\n",
              (unsigned long)number);
    }
  }
  /* Every verdict other than ok or same amount marks the run as failed. */
  if (verdict == CAPSUM_VERDICT_MISMATCH) report(number, check_message, &t);
  if (verdict != CAPSUM_VERDICT_OK && verdict != CAPSUM_VERDICT_SAME_AMOUNT) failed = 1;
  put(stdout, capsum_verdict_name(verdict), strlen(capsum_verdict_name(verdict)));
  put(stdout, "\n", 1);
}

int main(int argc, char **argv) {
  int mode = 0, encoding = CAPSUM_UTF8, i;
  char separator = '.';
  char *input = NULL;
  size_t size = 0, capacity = 0, start, number = 0;
#ifdef _WIN32
  /* Binary mode keeps CR LF from being translated, so the output can match byte for byte. */
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  /* A later flag overrides an earlier one. --separator takes the first byte of the next argument,
     and a trailing --separator falls through to the unknown-argument exit with 2. */
  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--read") == 0) mode = 1;
    else if (strcmp(argv[i], "--check") == 0) mode = 2;
    else if (strcmp(argv[i], "--cp936") == 0) encoding = CAPSUM_CP936;
    else if (strcmp(argv[i], "--separator") == 0 && i + 1 < argc) separator = argv[++i][0];
    else {
      fprintf(stderr, "capi_lines: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  for (;;) {
    size_t got;
    /* All of standard input is read first. The buffer starts at 1 MiB and doubles whenever less
       than 64 KiB is free. */
    if (capacity - size < 65536) {
      capacity = capacity == 0 ? 1 << 20 : capacity * 2;
      input = (char *)realloc(input, capacity);
      if (input == NULL) return 3;
    }
    got = fread(input + size, 1, capacity - size, stdin);
    if (got == 0) break;
    size += got;
  }
  for (start = 0; start < size;) {
    const char *end = (const char *)memchr(input + start, '\n', size - start);
    const size_t stop = end != NULL ? (size_t)(end - input) : size;
    size_t length = stop - start;
    /* Dropping a final CR makes CR LF lines behave like LF lines. A last line without a newline is
       still handled, and a trailing newline adds no extra empty line. */
    if (length != 0 && input[start + length - 1] == '\r') --length;
    ++number;
    if (mode == 0) convert_line(input + start, length, number, separator, encoding);
    else if (mode == 1) read_line(input + start, length, number, encoding);
    else check_line(input + start, length, number, separator, encoding);
    start = stop + 1;
  }
  free(input);
  /* A failed flush exits with 3; otherwise the status is 0 or 1 from `failed`. */
  if (fflush(stdout) != 0 || fflush(stderr) != 0) return 3;
  return failed;
}
