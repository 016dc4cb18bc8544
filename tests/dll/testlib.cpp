// A small shared library whose routines the import tests call: C-convention functions
// over integers, floats, texts, var parameters, records and arrays.
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {

struct TestPoint {
  int32_t X;
  int32_t Y;
  double Weight;
};

int32_t tl_add(int32_t a, int32_t b) {
  return a + b;
}

int64_t tl_mul64(int64_t a, int64_t b) {
  return a * b;
}

double tl_scale(double x, double factor) {
  return x * factor;
}

float tl_half(float x) {
  return x / 2;
}

long double tl_third(long double x) {
  return x / 3;
}

uint8_t tl_is_even(int32_t n) {
  return n % 2 == 0 ? 1 : 0;
}

int16_t tl_negate16(int16_t n) {
  return static_cast<int16_t>(-n);
}

uint8_t tl_next_char(uint8_t c) {
  return static_cast<uint8_t>(c + 1);
}

// More arguments than the registers hold, so the last ones travel on the stack.
double tl_many(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
               int32_t a8, double d1, double d2, double d3, double d4, double d5, double d6,
               double d7, double d8, double d9) {
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + d1 + d2 + d3 + d4 +
         d5 + d6 + d7 + d8 + 100 * d9;
}

const char* tl_greeting() {
  return "hello from C";
}

const char* tl_nothing() {
  return nullptr;
}

// The text's characters in reverse order, in a buffer that lives until the next call.
const char* tl_reverse(const char* text) {
  static char buffer[256];
  size_t n = 0;
  while (text[n] != 0 && n < sizeof buffer - 1)
    ++n;
  for (size_t i = 0; i < n; ++i)
    buffer[i] = text[n - 1 - i];
  buffer[n] = 0;
  return buffer;
}

// Changes the caller's copy of the text in place: a caller that passed its own storage would
// see its text change.
int32_t tl_scribble(char* text) {
  int32_t n = 0;
  for (; text[n] != 0; ++n)
    text[n] = '#';
  return n;
}

// Writes "filled" into a buffer of [size] bytes.
void tl_fill(char* buffer, int32_t size) {
  const char* word = "filled";
  int32_t i = 0;
  for (; i < size - 1 && word[i] != 0; ++i)
    buffer[i] = word[i];
  if (size > 0) buffer[i] = 0;
}

int32_t tl_wide_length(const char16_t* text) {
  int32_t n = 0;
  while (text[n] != 0)
    ++n;
  return n;
}

const char16_t* tl_wide_greeting() {
  return u"wide \u00e9";
}

void tl_set_int(int32_t* target, int32_t value) {
  *target = value;
}

void tl_twice(double* value) {
  *value *= 2;
}

void tl_swap64(int64_t* a, int64_t* b) {
  int64_t t = *a;
  *a = *b;
  *b = t;
}

double tl_point_sum(const TestPoint* p) {
  return p->X + p->Y + p->Weight;
}

void tl_point_move(TestPoint* p, int32_t dx, int32_t dy) {
  p->X += dx;
  p->Y += dy;
  p->Weight = -1;
}

// Open arrays arrive as the elements' address and the highest index.
int64_t tl_sum(const int32_t* values, int64_t high) {
  int64_t sum = 0;
  for (int64_t i = 0; i <= high; ++i)
    sum += values[i];
  return sum;
}

void tl_square_all(int32_t* values, int64_t high) {
  for (int64_t i = 0; i <= high; ++i)
    values[i] *= values[i];
}

int64_t tl_high(const double*, int64_t high) {
  return high;
}

int32_t tl_fail_with(int32_t code) {
  errno = code;
  return -1;
}

}  // extern "C"
