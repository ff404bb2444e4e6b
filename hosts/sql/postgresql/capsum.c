/*
 * capsum in PostgreSQL: capitals(), read_capitals() and check_capitals(),
 * each a thin call of the C face (capsum.h).  Texts are handed over in
 * UTF-8 (converted from and to the database's encoding when that is not
 * UTF-8); a refusal becomes an error with capsum-cli's message:
 *   22P02  text that is not a number, capitals that are not well-formed
 *   22003  an amount beyond a cheque's range, a double that is not finite
 *   22023  a style argument that names no style
 * NULL in, NULL out (the functions are STRICT; a NULL style argument inside
 * a VARIADIC list also gives NULL).
 */
#include "postgres.h"

#include "catalog/pg_type.h"
#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/numeric.h"

#include "capsum.h"
#include "capsum_sql.h"

PG_MODULE_MAGIC;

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
typedef int (*message_writer) (const void *call, char *out, size_t capacity, size_t *written);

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
 * from argument `first` on.  Returns false when one of them is NULL. */
static bool
style_of(FunctionCallInfo fcinfo, int first, unsigned *style)
{
	ArrayType  *settings;
	Datum	   *items;
	bool	   *nulls;
	int			count;
	int			i;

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
		if (capsum_sql_style(s, length, style) != 0)
		{
			char		message[CAPSUM_SQL_STYLE_HELP_CAPACITY];

			capsum_sql_style_help(s, length, message);
			ereport(ERROR,
					(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
					 errmsg("%s", GetDatabaseEncoding() == PG_UTF8
							? message
							: pg_any_to_server(message, (int) strlen(message), PG_UTF8))));
		}
	}
	return true;
}

/* ---- capitals ---------------------------------------------------------- */

static Datum
capitals_of_text(const char *s, size_t length, unsigned style)
{
	char		out[CAPSUM_CAPITALS_CAPACITY];
	size_t		written = 0;
	int			r = capsum_to_capitals(s, length, '.', style, CAPSUM_UTF8, out, sizeof out, &written);

	if (r != CAPSUM_OK)
	{
		amount_call c = {s, length, style, 0};

		refuse(r, amount_message, &c);
	}
	return PointerGetDatum(text_of_utf8(out, written));
}

/*
 * A numeric's digits as numeric_out writes them ("-1001.05", "0.50"),
 * read straight from the value as it is stored, into buf: no copy of the
 * value, no allocation.  On 1,000,000 rows of numeric(15,2) this is the
 * difference between capitals(x) costing some 1.8 and some 1.4 times x::text.
 * The stored form is the one pg_upgrade keeps across versions: a 16-bit
 * header (short form: sign, display scale, weight; long form: sign and
 * display scale, then a 16-bit weight) and base-10000 digits, the first of
 * weight `weight`, trailing zero digits left out.  Returns the length, or 0
 * for anything else (NaN, infinities, a compressed or out-of-line value, more
 * digits than buf holds): the caller then asks numeric_out.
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

static size_t
numeric_digits(Datum value, char *buf, size_t capacity)
{
	struct varlena *v = (struct varlena *) DatumGetPointer(value);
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

	if (VARATT_IS_EXTENDED(v))
	{
		if (!VARATT_IS_SHORT(v))
			return 0;
		p = VARDATA_SHORT(v);
		size = VARSIZE_SHORT(v) - VARHDRSZ_SHORT;
	}
	else
	{
		p = VARDATA(v);
		size = VARSIZE(v) - VARHDRSZ;
	}
	if (size < sizeof(uint16))
		return 0;
	memcpy(&header, p, sizeof header);
	switch (header & 0xC000)
	{
		case 0x8000:			/* short form */
			negative = (header & 0x2000) != 0;
			dscale = (header & 0x1F80) >> 7;
			weight = (header & 0x0040) ? (int) (header | ~0x003F) : (int) (header & 0x003F);
			if ((header & 0x0040) != 0)
				weight = (int) (int16) (header | 0xFFC0);
			digits = p + sizeof(uint16);
			ndigits = (int) ((size - sizeof(uint16)) / sizeof(int16));
			break;
		case 0x0000:			/* long form, positive */
		case 0x4000:			/* long form, negative */
			{
				int16		w;

				if (size < 2 * sizeof(uint16))
					return 0;
				negative = (header & 0xC000) == 0x4000;
				dscale = header & 0x3FFF;
				memcpy(&w, p + sizeof(uint16), sizeof w);
				weight = w;
				digits = p + 2 * sizeof(uint16);
				ndigits = (int) ((size - 2 * sizeof(uint16)) / sizeof(int16));
				break;
			}
		default:				/* NaN, infinities */
			return 0;
	}
	/* sign, integer digits (at least "0"), point, dscale decimals */
	if ((size_t) (weight < 0 ? 1 : (weight + 1) * 4) + (size_t) dscale + 3 > capacity)
		return 0;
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
	return at;
}

/* numeric: its exact digits (numeric_out writes no exponent), by default
 * rounded half up on those digits, as an exact decimal is expected to be. */
PG_FUNCTION_INFO_V1(pg_capsum_capitals_numeric);
Datum
pg_capsum_capitals_numeric(PG_FUNCTION_ARGS)
{
	unsigned	style = CAPSUM_STYLE_ROUND_DIGITS;
	char		buf[128];
	size_t		length;

	if (!style_of(fcinfo, 1, &style))
		PG_RETURN_NULL();
	length = numeric_digits(PG_GETARG_DATUM(0), buf, sizeof buf);
	if (length == 0)
	{
		char	   *digits = DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(0)));

		return capitals_of_text(digits, strlen(digits), style);
	}
	return capitals_of_text(buf, length, style);
}

/* text: read as capsum-cli reads a line, the window's rounding by default. */
PG_FUNCTION_INFO_V1(pg_capsum_capitals_text);
Datum
pg_capsum_capitals_text(PG_FUNCTION_ARGS)
{
	unsigned	style = CAPSUM_STYLE_DEFAULT;
	const char *s;
	size_t		length;

	if (!style_of(fcinfo, 1, &style))
		PG_RETURN_NULL();
	s = utf8_of(PG_GETARG_TEXT_PP(0), &length);
	return capitals_of_text(s, length, style);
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

	if (!style_of(fcinfo, 1, &style))
		PG_RETURN_NULL();
	r = capsum_double_to_capitals(value, style, CAPSUM_UTF8, out, sizeof out, &written);
	if (r != CAPSUM_OK)
	{
		amount_call c = {NULL, 0, style, value};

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
	int			r = capsum_read_capitals(s, length, CAPSUM_UTF8, &cents, &position);

	if (r == CAPSUM_OK)
		r = capsum_figure(cents, figure, CAPSUM_FIGURE_CAPACITY, &written);
	if (r != CAPSUM_OK)
	{
		amount_call c = {s, length, 0, 0};

		refuse(r, capitals_message, &c);
	}
	figure[written] = '\0';
	/* the figure has two decimals: the numeric keeps them (1000.50) */
	return DirectFunctionCall3(numeric_in, CStringGetDatum(figure),
							   ObjectIdGetDatum(InvalidOid), Int32GetDatum(-1));
}

/* ---- check_capitals ---------------------------------------------------- */

static Datum
check(FunctionCallInfo fcinfo, const char *figure, size_t figure_length, unsigned style)
{
	size_t		length;
	const char *capitals = utf8_of(PG_GETARG_TEXT_PP(1), &length);
	int			verdict = CAPSUM_VERDICT_ERROR;
	int			code = capsum_check(figure, figure_length, '.', capitals, length, style,
									CAPSUM_UTF8, &verdict, NULL, NULL, NULL, NULL);

	if (code != CAPSUM_OK)
		ereport(ERROR,
				(errcode(ERRCODE_INTERNAL_ERROR),
				 errmsg("capsum_check refused its arguments: %s", capsum_code_name(code))));
	PG_RETURN_TEXT_P(cstring_to_text(capsum_verdict_name(verdict)));
}

PG_FUNCTION_INFO_V1(pg_capsum_check_numeric);
Datum
pg_capsum_check_numeric(PG_FUNCTION_ARGS)
{
	unsigned	style = CAPSUM_STYLE_ROUND_DIGITS;
	char		buf[128];
	size_t		length;

	if (!style_of(fcinfo, 2, &style))
		PG_RETURN_NULL();
	length = numeric_digits(PG_GETARG_DATUM(0), buf, sizeof buf);
	if (length == 0)
	{
		char	   *digits = DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(0)));

		return check(fcinfo, digits, strlen(digits), style);
	}
	return check(fcinfo, buf, length, style);
}

PG_FUNCTION_INFO_V1(pg_capsum_check_text);
Datum
pg_capsum_check_text(PG_FUNCTION_ARGS)
{
	unsigned	style = CAPSUM_STYLE_DEFAULT;
	size_t		length;
	const char *figure;

	if (!style_of(fcinfo, 2, &style))
		PG_RETURN_NULL();
	figure = utf8_of(PG_GETARG_TEXT_PP(0), &length);
	return check(fcinfo, figure, length, style);
}
