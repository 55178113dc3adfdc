// Workspace page actions through WebDriver script execution, shared by the end-to-end tests and
// the benchmarks that drive the real program.
import { waitUntil } from "./wait";
import { type WebDriverSession } from "./webdriver";

/** Page actions through WebDriver script execution, by caption and button text. */
export function workspacePage(session: WebDriverSession) {
  const run = <T>(body: string, ...args: unknown[]) => session.execute<T>(body, args);
  /**
   * Types a whole value into the control under a caption, as one input event. Just after start the
   * page may not have built its fields yet: it waits for the field for up to 15 s.
   */
  const fill = async (caption: string, value: string) => {
    const typed = () =>
      run<boolean>(
        `const field = [...document.querySelectorAll(".field")]
           .find((f) => f.querySelector("span")?.textContent === arguments[0]);
         if (!field) return false;
         const input = field.querySelector("input, textarea");
         input.value = arguments[1];
         input.dispatchEvent(new Event("input", { bubbles: true }));
         return true;`,
        caption,
        value,
      );
    await waitUntil(`field ${caption}`, typed, (found) => found);
  };
  /**
   * Clicks the button whose trimmed text is `text` (a section in the sidebar, an action). Just
   * after start the page may not have built its buttons yet: it waits for the button for up to 15 s.
   */
  const click = async (text: string) => {
    const clicked = () =>
      run<boolean>(
        `const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
         if (!b) return false;
         b.click();
         return true;`,
        text,
      );
    await waitUntil(`button ${text}`, clicked, (found) => found);
  };
  return {
    // The page may still be starting: no status bar yet reads as an empty status.
    status: () => run<string>("return document.querySelector('.status-bar')?.textContent ?? ''"),
    /**
     * From now on keeps every status text the page shows, in order: a later action's status (an
     * autosave's answer) can replace an earlier one before a probe of `status` sees it.
     */
    recordStatuses: () =>
      run<void>(
        `const seen = (window.__lindraStatuses = []);
         const note = () => {
           const text = document.querySelector(".status-bar")?.textContent ?? "";
           if (seen[seen.length - 1] !== text) seen.push(text);
         };
         note();
         new MutationObserver(note).observe(document.body, {
           subtree: true, childList: true, characterData: true,
         });`,
      ),
    /** The status texts shown since `recordStatuses`, oldest first. */
    statusesSeen: () => run<string[]>("return window.__lindraStatuses ?? []"),
    pill: () => run<string>("return document.querySelector('.connection-pill')?.textContent ?? ''"),
    /** Picks the entry shown as `option` in the list under a caption. */
    select: (caption: string, option: string) =>
      run<void>(
        `const field = [...document.querySelectorAll(".field")]
           .find((f) => f.querySelector("span")?.textContent === arguments[0]);
         const select = field.querySelector("select");
         const index = [...select.options].findIndex((o) => o.textContent === arguments[1]);
         if (index < 0) throw new Error("no option " + arguments[1]);
         select.selectedIndex = index;
         select.dispatchEvent(new Event("change", { bubbles: true }));`,
        caption,
        option,
      ),
    /** The text of the first element the selector matches, or null when there is none. */
    textOf: (selector: string) =>
      run<string | null>(
        `return document.querySelector(arguments[0])?.textContent ?? null`,
        selector,
      ),
    /** The text in the control under a caption. */
    fieldValue: (caption: string) =>
      run<string>(
        `const field = [...document.querySelectorAll(".field")]
           .find((f) => f.querySelector("span")?.textContent === arguments[0]);
         return field?.querySelector("input, textarea")?.value ?? "";`,
        caption,
      ),
    click,
    fill,
    /**
     * Points the printer settings at a printer on loopback (a stand-in) at `port`, and its SNMP
     * agent at `snmpPort` when given, from any section.
     */
    usePrinter: async (port: number, snmpPort?: number) => {
      await click("Printer");
      await fill("Printer IP", "127.0.0.1");
      await fill("Raw TCP port", String(port));
      if (snmpPort !== undefined) await fill("SNMP port", String(snmpPort));
    },
    /** The preview's pixels as one character per dot: "1" where the printer makes a dot. */
    previewDots: () =>
      run<{ width: number; height: number; dots: string }>(
        `const canvas = document.querySelector("canvas.label-canvas");
         const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
         let dots = "";
         for (let i = 0; i < data.length; i += 4) {
           const dark = data[i + 3] >= 8 && 299 * data[i] + 587 * data[i + 1] + 114 * data[i + 2] <= 179999;
           dots += dark ? "1" : "0";
         }
         return { width: canvas.width, height: canvas.height, dots };`,
      ),
  };
}

export type WorkspacePage = ReturnType<typeof workspacePage>;
