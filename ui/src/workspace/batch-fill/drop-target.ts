// Lets a spreadsheet file be dropped anywhere on the Batch section, and keeps a dropped file's
// address out of the label's text fields.
import { useState } from "preact/hooks";
import { applyRows, fillFromFile } from "./batch-fill";
import type { BatchFillProps } from "./fill-state";

/**
 * Whether a drag may carry a file: the file itself ("Files"), or only its address, as file
 * managers offer it ("text/uri-list"). The addresses can be read only at the drop.
 */
const mayCarryFiles = (event: DragEvent) => {
  const types = event.dataTransfer?.types ?? [];
  return types.includes("Files") || types.includes("text/uri-list");
};

/** The file: addresses a drop carries (a uri-list holds one per line, "#" lines are comments). */
export function droppedFileAddresses(transfer: DataTransfer | null): string[] {
  const list = transfer?.getData("text/uri-list") ?? "";
  return list
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => /^file:/i.test(line));
}

const carriesFile = (event: DragEvent) =>
  (event.dataTransfer?.files.length ?? 0) > 0 ||
  droppedFileAddresses(event.dataTransfer).length > 0;

/** The file name at the end of a file: address, as a person would read it. */
function fileNameOf(address: string): string {
  const last =
    address
      .replace(/[?#].*$/, "")
      .split("/")
      .pop() ?? "";
  try {
    return decodeURIComponent(last);
  } catch {
    return last;
  }
}

/**
 * Keeps a file dropped outside the Batch section from replacing the page (the web view would
 * otherwise open it in the program's window), and a file's address from being typed into a text
 * field it is dropped on. Gives the function that removes the guard.
 */
export function guardPageFromFileDrops(target: Window = window): () => void {
  const refuse = (event: DragEvent) => {
    // The Batch section has taken the file already.
    if (event.defaultPrevented || !event.dataTransfer?.types.includes("Files")) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "none";
  };
  // Before any field sees the drop: a file is never text for the label.
  const keepAddressOut = (event: DragEvent) => {
    if (carriesFile(event)) event.preventDefault();
  };
  target.addEventListener("dragover", refuse);
  target.addEventListener("drop", refuse);
  target.addEventListener("drop", keepAddressOut, true);
  return () => {
    target.removeEventListener("dragover", refuse);
    target.removeEventListener("drop", refuse);
    target.removeEventListener("drop", keepAddressOut, true);
  };
}

/** Event handlers for the section, and whether a file is being dragged over it. */
export function useRowsFileDrop(props: BatchFillProps) {
  const [over, setOver] = useState(false);
  return {
    over,
    handlers: {
      onDragOver: (event: DragEvent) => {
        if (!mayCarryFiles(event)) return;
        // Without this the web view would open the file in place of the page.
        event.preventDefault();
        if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
        setOver(true);
      },
      onDragLeave: (event: DragEvent) => {
        const into = event.relatedTarget as Node | null;
        if (!into || !(event.currentTarget as Node).contains(into)) setOver(false);
      },
      onDrop: (event: DragEvent) => {
        if (!mayCarryFiles(event)) return;
        event.preventDefault();
        setOver(false);
        const file = event.dataTransfer?.files[0];
        if (file) {
          void fillFromFile(props, file);
          return;
        }
        const [address] = droppedFileAddresses(event.dataTransfer);
        if (address === undefined) return;
        // Only the file's address came with the drop: the page cannot open it by itself.
        const name = fileNameOf(address);
        applyRows(
          props,
          {
            ok: false,
            error: `Only the address of ${name} came with the drop, not the file; load it with Choose File.`,
          },
          "file",
        );
      },
    },
  };
}
