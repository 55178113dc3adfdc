// Reed–Solomon error correction over GF(256) with the QR Code polynomial x^8 + x^4 + x^3 + x^2 + 1.

const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let value = 1;
  for (let i = 0; i < 255; i++) {
    EXP[i] = value;
    LOG[value] = i;
    value <<= 1;
    if (value & 0x100) value ^= 0x11d;
  }
  // Doubled so that EXP[LOG[a] + LOG[b]] needs no modulo.
  for (let i = 255; i < 512; i++) EXP[i] = EXP[i - 255];
}

const generatorCache = new Map<number, Uint8Array>();

/**
 * Logarithms of the coefficients of (x - α^0)(x - α^1)…(x - α^(degree-1)), highest power first,
 * without the leading 1. No coefficient of these generators is zero.
 */
function generatorLogs(degree: number): Uint8Array {
  const cached = generatorCache.get(degree);
  if (cached) return cached;
  // poly[0] is the coefficient of x^degree (always 1), kept during the build only.
  let poly = new Uint8Array([1]);
  for (let i = 0; i < degree; i++) {
    const next = new Uint8Array(poly.length + 1);
    for (let j = 0; j < poly.length; j++) {
      next[j] ^= poly[j];
      if (poly[j] !== 0) next[j + 1] ^= EXP[LOG[poly[j]] + i];
    }
    poly = next;
  }
  const logs = poly.slice(1).map((coefficient) => LOG[coefficient]);
  generatorCache.set(degree, logs);
  return logs;
}

/** The error-correction codewords of one block: the remainder of data × x^ecCount by the generator. */
export function reedSolomonRemainder(data: Uint8Array, ecCount: number): Uint8Array {
  const logs = generatorLogs(ecCount);
  const remainder = new Uint8Array(ecCount);
  const last = ecCount - 1;
  for (let i = 0; i < data.length; i++) {
    const factor = data[i] ^ remainder[0];
    if (factor === 0) {
      remainder.copyWithin(0, 1);
      remainder[last] = 0;
      continue;
    }
    const logFactor = LOG[factor];
    for (let j = 0; j < last; j++) remainder[j] = remainder[j + 1] ^ EXP[logs[j] + logFactor];
    remainder[last] = EXP[logs[last] + logFactor];
  }
  return remainder;
}
