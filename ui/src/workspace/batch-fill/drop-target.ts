// Lets a spreadsheet file be dropped anywhere on the Batch section, and keeps a dropped file's
// address out of the label's text fields.
import { useEffect, useRef, useState } from "preact/hooks";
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

/** A file the host took from a drop that gave the page only its address (see the host's window). */
export interface HostFileDrop {
  name: string;
  /** Where it was dropped, in the page's coordinates. */
  x: number;
  y: number;
  size?: number;
  /** The file's bytes; missing when it was too large to hand over or could not be read. */
  base64?: string;
  error?: string;
}

export const HOST_FILE_DROP_EVENT = "lindra-file-drop";

function bytesOf(base64: string): Uint8Array<ArrayBuffer> {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Loads a file the host took from a drop on the section, as if it had been chosen. */
function takeHostDrop(props: BatchFillProps, drop: HostFileDrop) {
  const refuse = (error: string) => applyRows(props, { ok: false, error }, "file");
  if (drop.error !== undefined) return refuse(`Could not read ${drop.name}: ${drop.error}`);
  if (drop.base64 === undefined) return refuse(`${drop.name} is larger than 4 MB.`);
  void fillFromFile(props, new File([bytesOf(drop.base64)], drop.name));
}

/** Event handlers for the section, and whether a file is being dragged over it. */
export function useRowsFileDrop(props: BatchFillProps) {
  const [over, setOver] = useState(false);
  const section = useRef<HTMLElement>(null);
  const latest = useRef(props);
  latest.current = props;
  useEffect(() => {
    const onHostDrop = (event: Event) => {
      const drop = (event as CustomEvent<HostFileDrop>).detail;
      const box = section.current?.getBoundingClientRect();
      // Dropped beside the section: like a file dropped there in the page, it loads nothing.
      if (
        !box ||
        drop.x < box.left ||
        drop.x > box.right ||
        drop.y < box.top ||
        drop.y > box.bottom
      )
        return;
      setOver(false);
      takeHostDrop(latest.current, drop);
    };
    window.addEventListener(HOST_FILE_DROP_EVENT, onHostDrop);
    return () => window.removeEventListener(HOST_FILE_DROP_EVENT, onHostDrop);
  }, []);
  return {
    over,
    handlers: {
      ref: section,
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
