// Helpers for records whose keys come from outside (a hand-edited file, old web storage).
// Assigning to "__proto__" on a plain object would swap its prototype, so such keys are dropped
// wherever foreign keys are copied; every other key becomes an ordinary own property.

export type PlainRecord = Record<string, unknown>;

/** True for a plain key-value record (not null, not an array). */
export function isRecord(value: unknown): value is PlainRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Keys that must never be written into an object from foreign input. */
export function isUnsafeKey(key: string): boolean {
  return key === "__proto__";
}

/** Own property lookup that never reaches inherited members such as `constructor`. */
export function ownEntry(record: PlainRecord, key: string): unknown {
  return Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
}

/** A deep copy of a value read from outside: records and lists are copied, unsafe keys dropped. */
export function copyValue(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(copyValue);
  if (isRecord(value)) {
    const copy: PlainRecord = {};
    for (const [key, entry] of Object.entries(value)) {
      if (!isUnsafeKey(key) && entry !== undefined) copy[key] = copyValue(entry);
    }
    return copy;
  }
  return value;
}

const hasOwn = Object.prototype.hasOwnProperty;

/**
 * Whether two values read from outside hold the same content: lists item by item, records key by
 * key (in any order), everything else by `Object.is` (so NaN equals NaN, and 0 differs from -0).
 */
export function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (Array.isArray(a)) {
    return Array.isArray(b) && a.length === b.length && a.every((item, i) => sameValue(item, b[i]));
  }
  if (!isRecord(a) || !isRecord(b)) return false;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => hasOwn.call(b, key) && sameValue(a[key], b[key]));
}
