import { render } from "preact";
import { invokeCommand } from "./bridge";
import { addInterfaceFont } from "./interface-font";
import { afterNextPaint } from "./workspace/after-paint";
import { beginStartupLoad, pageStorage, type StartupLoad } from "./workspace/startup-load";
import { Workspace } from "./workspace/workspace";
import "./style.css";

/**
 * How long the first render waits for the settings before it shows the defaults. The host answers
 * at once, also with a failure; only a large file takes long to read and take in (15 MB: seconds),
 * and the user's own label is what should appear then, not the defaults first. The limit is for a
 * host that does not answer at all.
 */
const SETTINGS_WAIT_MS = 15_000;

// Marks for the start-up benchmark: when the script began, when the first page was built (the
// preview is drawn synchronously within that render) and when that page had been painted.
performance.mark("lindra-script-start");
// The settings come first, so the first frame shows the user's own label. The bridge sent their
// load as the document started, so its answer is normally here already.
const startup = beginStartupLoad(invokeCommand, pageStorage(), SETTINGS_WAIT_MS);
addInterfaceFont();
const show = (load?: StartupLoad) => {
  render(<Workspace startup={load} />, document.getElementById("root")!);
  performance.mark("lindra-first-render");
  // A fallback far beyond any first frame: the mark must follow a real paint.
  void afterNextPaint(10_000).then(() => performance.mark("lindra-first-frame-painted"));
};
// Should the early load fail in a way it does not report, the page loads for itself.
void startup.then(show, () => show());
