/*
 * capsum in PostgreSQL: capitals(), read_capitals(), check_capitals() and
 * check_capitals_message(), each a thin call of the C face (capsum.h).
 * Texts are handed over in UTF-8 (converted from and to the database's
 * encoding when that is not UTF-8); a refusal becomes an error with
 * capsum-cli's message (a long text in it quoted by its ends):
 *   22P02  text that is not a number, capitals that are not well-formed
 *   22003  an amount beyond a cheque's range, a double that is not finite
 *   22023  a style argument that names no style
 * check_capitals never fails on a value: what says no amount is the
 * verdict error.
 * NULL in, NULL out (the functions are STRICT; a NULL style argument inside
 * a VARIADIC list also gives NULL).
 * The messages are in the session's language: a call's 'lang=zh' setting,
 * else the capsum.lang setting (en, zh, 英文, 中文), else lc_messages (a
 * locale whose name starts with zh is Chinese, by the C face's rule).
 */
#include "postgres.h"

#include "catalog/pg_type.h"
#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/guc.h"
#include "utils/numeric.h"

#include "capsum.h"
#include "capsum_sql.h"

PG_MODULE_MAGIC;

void		_PG_init(void);

/* capsum.lang: the language of the messages; empty, lc_messages's. */
static char *capsum_lang = NULL;

static bool
check_lang(char **value, void **extra, GucSource source)
{
	unsigned	style = 0,
				flags = 0;

	(void) extra;
	(void) source;
	if (*value == NULL || **value == '\0')
		return true;
	if (capsum_setting_set(&style, &flags, "lang", 4, *value, strlen(*value), CAPSUM_UTF8) == CAPSUM_OK)
		return true;
	GUC_check_errdetail("capsum.lang must be en, zh, 英文 or 中文, or empty for lc_messages's language.");
	return false;
}

void
_PG_init(void)
{
	DefineCustomStringVariable("capsum.lang",
							   "The language of capsum's messages: en or zh (英文, 中文).",
							   "Empty: the language of lc_messages (zh... is Chinese).",
							   &capsum_lang, "", PGC_USERSET, 0, check_lang, NULL, NULL);
#if PG_VERSION_NUM >= 150000
	MarkGUCPrefixReserved("capsum");
#else
	EmitWarningsOnPlaceholders("capsum");
#endif
}

/* The message flags of the session: capsum.lang's language, else
 * lc_messages's. */
static unsigned
session_flags(void)
{
	unsigned	style = 0,
				flags = 0;
	const char *locale;

	if (capsum_lang != NULL && *capsum_lang != '\0' &&
		capsum_setting_set(&style, &flags, "lang", 4, capsum_lang, strlen(capsum_lang), CAPSUM_UTF8) == CAPSUM_OK)
		return flags;
	locale = GetConfigOption("lc_messages", true, false);
	if (locale != NULL)
		capsum_locale_flags(locale, strlen(locale), &flags);
	return flags;
}

/* A text argument in UTF-8, as the C face takes it.  In a UTF-8 database
 * (the usual one) that is the argument's own bytes, nothing copied. */
static const char *
utf8_of(text *t, size_t *length)
{
	const char *s = VARDATA_ANY(t);
	int			n = (int) VARSIZE_ANY_EXHDR(t);

	if (GetDatabaseEncoding() != PG_UTF8 && n > 0)
	{
		char	   *converted = pg_server_to_any(s, n, PG_UTF8);

		if (converted != s)
			n = (int) strlen(converted);
		s = converted;
	}
	*length = (size_t) n;
	return s;
}

static text *
text_of_utf8(const char *s, size_t length)
{
	if (GetDatabaseEncoding() != PG_UTF8 && length > 0)
	{
		char	   *converted = pg_any_to_server(s, (int) length, PG_UTF8);

		if (converted != s)
			return cstring_to_text(converted);
	}
	return cstring_to_text_with_len(s, (int) length);
}

/* Raises the error of a refusal: code is the C face's result, message the
 * function that writes its words (called as the refused call was). */
static void
refuse(int code, message_writer write_message, const void *call) pg_attribute_noreturn();

static void
refuse(int code, message_writer write_message, const void *call)
{
	char		small[256];
	char	   *out = small;
	size_t		written = 0;
	int			sqlstate;
	int			r = write_message(call, small, sizeof small - 1, &written);

	if (r == CAPSUM_E_BUFFER)
	{
		/* a long text echoed in the message: ask again with room for it */
		out = palloc(written + 1);
		r = write_message(call, out, written, &written);
	}
	if (r != CAPSUM_OK)
		written = 0;
	out[written] = '\0';
	if (GetDatabaseEncoding() != PG_UTF8)
		out = pg_any_to_server(out, (int) written, PG_UTF8);

	switch (capsum_sql_error_of(code))
	{
		case CAPSUM_SQL_INVALID_TEXT:
			sqlstate = ERRCODE_INVALID_TEXT_REPRESENTATION;
			break;
		case CAPSUM_SQL_OUT_OF_RANGE:
			sqlstate = ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE;
			break;
		case CAPSUM_SQL_WRONG_ARGUMENT:
			sqlstate = ERRCODE_INVALID_PARAMETER_VALUE;
			break;
		default:
			sqlstate = ERRCODE_INTERNAL_ERROR;
			break;
	}
	ereport(ERROR,
			(errcode(sqlstate),
			 errmsg("%s", written > 0 ? out : capsum_code_name(code))));
	pg_unreachable();
}

/* The style of a call: the function's default, then each VARIADIC setting
 * from argument `first` on; *flags, the language of its messages: the
 * session's, unless a setting says lang=.  Returns false when one of them
 * is NULL. */
static bool
style_of(FunctionCallInfo fcinfo, int first, unsigned *style, unsigned *flags)
{
	ArrayType  *settings;
	Datum	   *items;
	bool	   *nulls;
	int			count;
	int			i;

	*flags = session_flags();
	if (PG_NARGS() <= first)
		return true;
	settings = PG_GETARG_ARRAYTYPE_P(first);
	if (ARR_NDIM(settings) == 0)
		return true;
	deconstruct_array(settings, TEXTOID, -1, false, TYPALIGN_INT, &items, &nulls, &count);
	for (i = 0; i < count; i++)
	{
		const char *s;
		size_t		length;

		if (nulls[i])
			return false;
		s = utf8_of(DatumGetTextPP(items[i]), &length);
		if (capsum_sql_style(s, length, style, flags) != CAPSUM_OK)
		{
			amount_call c = {s, length, 0, 0, NULL, 0, *flags};

			refuse(CAPSUM_E_STYLE, style_message, &c);
		}
	}
	return true;
}

/* ---- capitals ---------------------------------------------------------- */

static Datum
capitals_of_text(const char *s, size_t length, unsigned style, unsigned flags)
{
	char		out[CAPSUM_CAPITALS_CAPACITY];
	size_t		written = 0;
	int			r = capsum_to_capitals(s, length, '.', style, CAPSUM_UTF8, out, sizeof out, &written);

	if (r != CAPSUM_OK)
	{
		amount_call c = {s, length, style, 0, NULL, 0, flags};

		refuse(r, amount_message, &c);
	}
	return PointerGetDatum(text_of_utf8(out, written));
}

/*
 * A numeric's digits as numeric_out writes them ("-1001.05", "0.50"),
 * read straight from the value as it is stored, into buf: no copy of the
 * value, no allocation: numeric_out's text and its allocation would cost
 * more than the conversion itself.
 * The stored form is the one pg_upgrade keeps across versions: a 16-bit
 * header (short form: sign, display scale, weight; long form: sign and
 * display scale, then a 16-bit weight) and base-10000 digits, the first of
 * weight `weight`, trailing zero digits left out.
 */
/* The four decimal digits of base-10000 digit g (0 beyond the stored ones). */
static inline void
group_digits(const char *digits, int ndigits, int g, char *four)
{
	static const char pairs[] =
		"00010203040506070809101112131415161718192021222324252627282930313233343536373839"
		"40414243444546474849505152535455565758596061626364656667686970717273747576777879"
		"8081828384858687888990919293949596979899";
	int16		d = 0;

	if (g >= 0 && g < ndigits)
		memcpy(&d, digits + g * (int) sizeof(int16), sizeof d);
	if (d < 0 || d > 9999)
		d = 0;					/* never stored so; read no table beyond its end */
	memcpy(four, pairs + 2 * (d / 100), 2);
	memcpy(four + 2, pairs + 2 * (d % 100), 2);
}

/* What numeric_digits found. */
enum numeric_shape
{
	NUMERIC_WRITTEN,			/* its digits are in buf */
	NUMERIC_BEYOND,				/* 10^16 or more: beyond any cheque */
	NUMERIC_BEYOND_NEGATIVE,	/* -10^16 or less */
	NUMERIC_OTHER				/* NaN, an infinity, or more digits than buf holds */
};

/*
 * v must be detoasted (pg_detoast_datum_packed): a value stored out of line
 * or compressed is a TOAST pointer or compressed bytes, not this form, and
 * its header is no numeric's.  A short (1-byte) header is this form and is
 * read in place.
 */
static enum numeric_shape
numeric_digits(struct varlena *v, char *buf, size_t capacity, size_t *length)
{
	const char *p;
	size_t		size;
	uint16		header;
	const char *digits;
	int			ndigits;
	int			weight;
	int			dscale;
	bool		negative;
	size_t		at = 0;
	int			g;

	if (VARATT_IS_EXTERNAL(v) || VARATT_IS_COMPRESSED(v))
		return NUMERIC_OTHER;	/* not detoasted: leave it to numeric_out */
	if (VARATT_IS_SHORT(v))
	{
		p = VARDATA_SHORT(v);
		size = VARSIZE_SHORT(v) - VARHDRSZ_SHORT;
	}
	else
	{
		p = VARDATA(v);
		size = VARSIZE(v) - VARHDRSZ;
	}
	if (size < sizeof(uint16))
		return NUMERIC_OTHER;
	memcpy(&header, p, sizeof header);
	switch (header & 0xC000)
	{
		case 0x8000:			/* short form */
			negative = (header & 0x2000) != 0;
			dscale = (header & 0x1F80) >> 7;
			weight = (header & 0x0040) ? (int) (int16) (header | 0xFFC0) : (int) (header & 0x003F);
			digits = p + sizeof(uint16);
			ndigits = (int) ((size - sizeof(uint16)) / sizeof(int16));
			break;
		case 0x0000:			/* long form, positive */
		case 0x4000:			/* long form, negative */
			{
				int16		w;

				if (size < 2 * sizeof(uint16))
					return NUMERIC_OTHER;
				negative = (header & 0xC000) == 0x4000;
				dscale = header & 0x3FFF;
				memcpy(&w, p + sizeof(uint16), sizeof w);
				weight = w;
				digits = p + 2 * sizeof(uint16);
				ndigits = (int) ((size - 2 * sizeof(uint16)) / sizeof(int16));
				break;
			}
		default:				/* NaN, infinities */
			return NUMERIC_OTHER;
	}
	/* leading zero digits (never stored so) would overstate the weight */
	while (ndigits > 0)
	{
		char		four[4];

		group_digits(digits, ndigits, 0, four);
		if (memcmp(four, "0000", 4) != 0)
			break;
		digits += sizeof(int16);
		ndigits--;
		weight--;
	}
	/* a first digit of weight 4 or more is 10^16 or more */
	if (ndigits > 0 && weight >= 4)
		return negative ? NUMERIC_BEYOND_NEGATIVE : NUMERIC_BEYOND;
	/* sign, integer digits (at least "0"), point, dscale decimals */
	if ((size_t) (weight < 0 ? 1 : (weight + 1) * 4) + (size_t) dscale + 3 > capacity)
		return NUMERIC_OTHER;
	if (negative)
		buf[at++] = '-';
	if (weight < 0)
		buf[at++] = '0';
	for (g = 0; g <= weight; g++)
	{
		char		four[4];

		group_digits(digits, ndigits, g, four);
		if (g == 0)
		{
			/* the leading group without its leading zeros */
			int			k;

			for (k = 0; k < 3 && four[k] == '0'; k++)
				;
			memcpy(buf + at, four + k, (size_t) (4 - k));
			at += (size_t) (4 - k);
		}
		else
		{
			memcpy(buf + at, four, 4);
			at += 4;
		}
	}
	if (dscale > 0)
	{
		int			left = dscale;

		buf[at++] = '.';
		for (g = weight + 1; left > 0; g++)
		{
			char		four[4];
			int			n = left < 4 ? left : 4;

			group_digits(digits, ndigits, g, four);
			memcpy(buf + at, four, (size_t) n);
			at += (size_t) n;
			left -= n;
		}
	}
	*length = at;
	return NUMERIC_WRITTEN;
}

/*
 * A numeric argument as the figure the C face reads: its exact digits, in
 * buf when they fit, else as numeric_out writes them; a value beyond any
 * cheque as the short figure that is refused the same way.  However the
 * value is stored (short header, compressed, out of line, in a composite,
 * from an index), it is detoasted first: only its own bytes say its digits.
 */
#define NUMERIC_BUFFER 128

static const char *
figure_of_numeric(FunctionCallInfo fcinfo, int argument, char *buf, size_t *length)
{
	Datum		d = PG_GETARG_DATUM(argument);
	struct varlena *v = pg_detoast_datum_packed((struct varlena *) DatumGetPointer(d));
	char	   *digits;

	switch (numeric_digits(v, buf, NUMERIC_BUFFER, length))
	{
		case NUMERIC_WRITTEN:
			return buf;
		case NUMERIC_BEYOND:
			*length = strlen(CAPSUM_SQL_BEYOND);
			return CAPSUM_SQL_BEYOND;
		case NUMERIC_BEYOND_NEGATIVE:
			*length = strlen(CAPSUM_SQL_BEYOND_NEGATIVE);
			return CAPSUM_SQL_BEYOND_NEGATIVE;
		default:
			digits = DatumGetCString(DirectFunctionCall1(numeric_out, PointerGetDatum(v)));
			*length = strlen(digits);
			return digits;
	}
}

/* numeric: its exact digits (numeric_out writes no exponent), rounded as
 * the style says (by default half up on those digits, as the accountant's
 * form of the C face has it). */
PG_FUNCTION_INFO_V1(pg_capsum_capitals_numeric);
Datum
pg_capsum_capitals_numeric(PG_FUNCTION_ARGS)
{
	unsigned	style = CAPSUM_STYLE_DEFAULT;
	char		buf[NUMERIC_BUFFER];
	size_t		length;
	const char *figure;
	unsigned	flags;

	if (!style_of(fcinfo, 1, &style, &flags))
		PG_RETURN_NULL();
	figure = figure_of_numeric(fcinfo, 0, buf, &length);
	return capitals_of_text(figure, length, style, flags);
}

/* text: read as capsum-cli reads a line. */
PG_FUNCTION_INFO_V1(pg_capsum_capitals_text);
Datum
pg_capsum_capitals_text(PG_FUNCTION_ARGS)
{
	unsigned	style = CAPSUM_STYLE_DEFAULT;
	const char *s;
	size_t		length;
	unsigned	flags;

	if (!style_of(fcinfo, 1, &style, &flags))
		PG_RETURN_NULL();
	s = utf8_of(PG_GETARG_TEXT_PP(0), &length);
	return capitals_of_text(s, length, style, flags);
}

/* double precision: its shortest text, as the C face converts a double. */
PG_FUNCTION_INFO_V1(pg_capsum_capitals_double);
Datum
pg_capsum_capitals_double(PG_FUNCTION_ARGS)
{
	unsigned	style = CAPSUM_STYLE_DEFAULT;
	double		value = PG_GETARG_FLOAT8(0);
	char		out[CAPSUM_CAPITALS_CAPACITY];
	size_t		written = 0;
	int			r;
	unsigned	flags;

	if (!style_of(fcinfo, 1, &style, &flags))
		PG_RETURN_NULL();
	r = capsum_double_to_capitals(value, style, CAPSUM_UTF8, out, sizeof out, &written);
	if (r != CAPSUM_OK)
	{
		amount_call c = {NULL, 0, style, value, NULL, 0, flags};

		refuse(r, double_message, &c);
	}
	PG_RETURN_TEXT_P(text_of_utf8(out, written));
}

/* ---- read_capitals ----------------------------------------------------- */

PG_FUNCTION_INFO_V1(pg_capsum_read_capitals);
Datum
pg_capsum_read_capitals(PG_FUNCTION_ARGS)
{
	size_t		length;
	const char *s = utf8_of(PG_GETARG_TEXT_PP(0), &length);
	int64_t		cents = 0;
	size_t		position = 0;
	char		figure[CAPSUM_FIGURE_CAPACITY + 1];
	size_t		written = 0;
	unsigned	style = CAPSUM_STYLE_DEFAULT,
				flags;
	int			r;

	if (!style_of(fcinfo, 1, &style, &flags))
		PG_RETURN_NULL();
	r = capsum_read_capitals(s, length, CAPSUM_UTF8, &cents, &position);
	if (r == CAPSUM_OK)
		r = capsum_figure(cents, figure, CAPSUM_FIGURE_CAPACITY, &written);
	if (r != CAPSUM_OK)
	{
		amount_call c = {s, length, 0, 0, NULL, 0, flags};

		refuse(r, capitals_message, &c);
	}
	figure[written] = '\0';
	/* the figure has two decimals: the numeric keeps them (1000.50) */
	return DirectFunctionCall3(numeric_in, CStringGetDatum(figure),
							   ObjectIdGetDatum(InvalidOid), Int32GetDatum(-1));
}

/* ---- check_capitals, check_capitals_message ---------------------------- */

typedef enum
{
	FIGURE_NUMERIC, FIGURE_TEXT, FIGURE_DOUBLE
} figure_type;

/*
 * The figure of a check, by the type of argument 0: a numeric's exact
 * digits, a text as it is, a double's shortest text (in a buffer that holds
 * any double's).  Returns NULL for a double that is not finite: the verdict
 * error, its message the C face's for that double.
 */
static const char *
figure_of(FunctionCallInfo fcinfo, figure_type type, char *buf, size_t *length, int *code)
{
	*code = CAPSUM_OK;
	switch (type)
	{
		case FIGURE_NUMERIC:
			return figure_of_numeric(fcinfo, 0, buf, length);
		case FIGURE_TEXT:
			return utf8_of(PG_GETARG_TEXT_PP(0), length);
		default:
			*code = capsum_double_text(PG_GETARG_FLOAT8(0), buf, CAPSUM_DOUBLE_TEXT_CAPACITY, length);
			return *code == CAPSUM_OK ? buf : NULL;
	}
}

static Datum
check(FunctionCallInfo fcinfo, figure_type type, bool message)
{
	unsigned	style = CAPSUM_STYLE_DEFAULT;
	char		buf[CAPSUM_DOUBLE_TEXT_CAPACITY > NUMERIC_BUFFER ? CAPSUM_DOUBLE_TEXT_CAPACITY : NUMERIC_BUFFER];
	size_t		figure_length = 0;
	size_t		capitals_length;
	const char *capitals;
	const char *figure;
	int			code;
	unsigned	flags;

	if (!style_of(fcinfo, 2, &style, &flags))
		PG_RETURN_NULL();
	figure = figure_of(fcinfo, type, buf, &figure_length, &code);
	capitals = utf8_of(PG_GETARG_TEXT_PP(1), &capitals_length);
	if (!message)
	{
		int			verdict = figure == NULL ? CAPSUM_VERDICT_ERROR
			: capsum_sql_verdict(figure, figure_length, capitals, capitals_length, style);

		PG_RETURN_TEXT_P(cstring_to_text(capsum_verdict_name(verdict)));
	}
	else
	{
		amount_call c = {figure, figure_length, style, 0, capitals, capitals_length, flags};
		message_writer write_message = check_message;
		char		small[256];
		char	   *out = small;
		size_t		written = 0;
		int			r;

		if (figure == NULL)
		{
			c.value = PG_GETARG_FLOAT8(0);
			write_message = double_message;
		}
		r = write_message(&c, small, sizeof small, &written);
		if (r == CAPSUM_E_BUFFER)
		{
			out = palloc(written);
			r = write_message(&c, out, written, &written);
		}
		if (r != CAPSUM_OK)
			written = 0;
		PG_RETURN_TEXT_P(text_of_utf8(out, written));
	}
}

PG_FUNCTION_INFO_V1(pg_capsum_check_numeric);
Datum
pg_capsum_check_numeric(PG_FUNCTION_ARGS)
{
	return check(fcinfo, FIGURE_NUMERIC, false);
}

PG_FUNCTION_INFO_V1(pg_capsum_check_text);
Datum
pg_capsum_check_text(PG_FUNCTION_ARGS)
{
	return check(fcinfo, FIGURE_TEXT, false);
}

PG_FUNCTION_INFO_V1(pg_capsum_check_double);
Datum
pg_capsum_check_double(PG_FUNCTION_ARGS)
{
	return check(fcinfo, FIGURE_DOUBLE, false);
}

PG_FUNCTION_INFO_V1(pg_capsum_check_message_numeric);
Datum
pg_capsum_check_message_numeric(PG_FUNCTION_ARGS)
{
	return check(fcinfo, FIGURE_NUMERIC, true);
}

PG_FUNCTION_INFO_V1(pg_capsum_check_message_text);
Datum
pg_capsum_check_message_text(PG_FUNCTION_ARGS)
{
	return check(fcinfo, FIGURE_TEXT, true);
}

PG_FUNCTION_INFO_V1(pg_capsum_check_message_double);
Datum
pg_capsum_check_message_double(PG_FUNCTION_ARGS)
{
	return check(fcinfo, FIGURE_DOUBLE, true);
}
