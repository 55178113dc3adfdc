// Reads a chosen or dropped file into row text for the two row areas.
import { errorText } from "../../error-text";
import type { RowsResult } from "./numbered-run";

export async function loadRowsFile(file: File, skipHeader: boolean): Promise<RowsResult> {
  // The file reader and its CSV parser are needed only here, so the start-up does not evaluate them.
  const { decodeRowsFile, MAX_FILE_BYTES, rowsFileKind, rowsFromText } =
    await import("./rows-file");
  const kind = rowsFileKind(file.name);
  if (!kind) return { ok: false, error: `${file.name} is not a .csv or .tsv file.` };
  if (file.size > MAX_FILE_BYTES) {
    return { ok: false, error: `${file.name} is larger than ${MAX_FILE_BYTES / 1048576} MB.` };
  }
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return { ok: false, error: `Could not read ${file.name}: ${errorText(error)}` };
  }
  const decoded = decodeRowsFile(bytes, file.name);
  if (!decoded.ok) return decoded;
  const rows = rowsFromText(decoded.text, {
    name: file.name,
    tabSeparated: kind === "tsv",
    skipHeader,
  });
  if (!rows.ok || !decoded.warnings) return rows;
  return { ...rows, warnings: [...decoded.warnings, ...(rows.warnings ?? [])] };
}
