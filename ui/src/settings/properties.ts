// The config.properties text format: sorted key=value lines, sub-record fields under dotted keys.

import { numberOr, textOf } from "./field-value";
import { isRecord, isUnsafeKey, ownEntry, type PlainRecord } from "./safe-record";

/** Keys whose values are always read as text, whatever they look like. */
export const TEXT_KEYS: ReadonlySet<string> = new Set([
  "batchBottomRows",
  "batchTopRows",
  "bottomPrefix",
  "bottomText.fontFamily",
  "bottomText.text",
  "media",
  "orientation",
  "printerIp",
  "qrText",
  "sizeUnit",
  "topPrefix",
  "topText.fontFamily",
  "topText.text",
]);

// Long texts escaped before, by key: the batch rows can hold megabytes and are written again,
// mostly unchanged, by every autosave.
const escapedLong = new Map<string, { text: string; escaped: string }>();
const LONG_TEXT = 4096;

function escapeValue(text: string, key: string): string {
  const known = text.length >= LONG_TEXT ? escapedLong.get(key) : undefined;
  if (known?.text === text) return known.escaped;
  const escaped = text.replace(/\\/g, "\\\\").replace(/\r/g, "\\r").replace(/\n/g, "\\n");
  if (text.length >= LONG_TEXT) escapedLong.set(key, { text, escaped });
  return escaped;
}

/**
 * Adds one key per plain value. Sub-records nested deeper than one level (only a hand-edited file
 * makes them) are flattened all the way down so that every value reaches the file. A key met twice
 * keeps the later value, as the reader would.
 */
function flatten(record: PlainRecord, prefix: string, into: Map<string, unknown>): void {
  for (const [name, value] of Object.entries(record)) {
    const key = prefix + name;
    if (isRecord(value)) flatten(value, key + ".", into);
    else into.set(key, value);
  }
}

/** The whole file text of a record: one line per key, sorted by UTF-16 code units, LF-ended. */
export function serializeSettings(settings: object): string {
  const entries = new Map<string, unknown>();
  flatten(settings as PlainRecord, "", entries);
  // The default sort compares UTF-16 code units, which is the order the file promises.
  const keys = [...entries.keys()].sort();
  return (
    keys.map((key) => `${key}=${escapeValue(textOf(entries.get(key)), key)}\n`).join("") || "\n"
  );
}

function unescapeValue(raw: string): string {
  if (!raw.includes("\\")) return raw;
  // A backslash takes the character after it; one at the very end stays as it is.
  return raw.replace(/\\([\s\S])/g, (_escape, next: string) =>
    next === "n" ? "\n" : next === "r" ? "\r" : next,
  );
}

function typedValue(key: string, text: string): string | number | boolean {
  if (TEXT_KEYS.has(key)) return text;
  if (text === "true") return true;
  if (text === "false") return false;
  // Numbers in the engine's own syntax (signs, fractions, exponents, 0x/0o/0b, ends trimmed);
  // blank text and text that is no finite number stay text.
  return numberOr(text, text);
}

/** Moves every value of a sub-record out to dotted keys of its parent, so a plain value can take its name. */
function spill(parent: PlainRecord, name: string, record: PlainRecord): void {
  for (const [field, value] of Object.entries(record)) {
    if (isRecord(value)) spill(parent, `${name}.${field}`, value);
    else parent[`${name}.${field}`] = value;
  }
}

/**
 * Stores a value under a dotted key. A name cannot hold a plain value and a sub-record at once;
 * rather than drop either, the plain value keeps the name and the sub-record's entries are kept
 * under their whole dotted keys in the parent, so the file writes both back unchanged.
 */
function store(root: PlainRecord, parts: string[], value: unknown): void {
  let record = root;
  for (let i = 0; i < parts.length - 1; i++) {
    const entry = ownEntry(record, parts[i]);
    if (entry === undefined) {
      const created: PlainRecord = {};
      record[parts[i]] = created;
      record = created;
    } else if (isRecord(entry)) {
      record = entry;
    } else {
      record[parts.slice(i).join(".")] = value;
      return;
    }
  }
  const last = parts[parts.length - 1];
  const existing = ownEntry(record, last);
  if (isRecord(existing)) {
    delete record[last];
    spill(record, last, existing);
  }
  record[last] = value;
}

/**
 * Reads the file text into a partial record (no defaults filled in). Lines that cannot be used are
 * skipped; the later of two lines with the same key wins. Keys with a "__proto__" part are skipped
 * so that a file can never reach an object's prototype.
 */
export function parseSettings(text: string): Record<string, unknown> {
  const result: PlainRecord = {};
  for (const rawLine of text.split("\n")) {
    // String.prototype.trim removes exactly the whitespace and line terminators the format names,
    // the byte-order mark included, so a CR before the LF goes with it.
    const line = rawLine.trim();
    if (line === "" || line.startsWith("#")) continue;
    const equals = line.indexOf("=");
    if (equals < 0) continue;
    const key = line.slice(0, equals);
    const parts = key.split(".");
    if (parts.some(isUnsafeKey)) continue;
    store(result, parts, typedValue(key, unescapeValue(line.slice(equals + 1))));
  }
  return result;
}
