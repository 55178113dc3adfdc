import { render } from "preact";
import { host } from "./host";
import { addInterfaceFont } from "./interface-font";
import { afterNextPaint } from "./workspace/after-paint";
import {
  beginStartupLoad,
  pageStorage,
  SETTINGS_WAIT_MS,
  type StartupLoad,
} from "./workspace/startup-load";
import { Workspace } from "./workspace/workspace";
import "./style.css";

// Marks for the start-up benchmark: when the script began, when the first page was built (the
// preview is drawn synchronously within that render) and when that page had been painted.
performance.mark("lindra-script-start");
// The settings come first, so the first frame shows the user's own label. The bridge sent their
// load as the document started, so its answer is normally here already.
const startup = beginStartupLoad(host, pageStorage(), SETTINGS_WAIT_MS);
addInterfaceFont();
const show = (load: StartupLoad) => {
  render(<Workspace startup={load} />, document.getElementById("root")!);
  performance.mark("lindra-first-render");
  // A fallback far beyond any first frame: the mark must follow a real paint.
  void afterNextPaint(10_000).then(() => performance.mark("lindra-first-frame-painted"));
};
void startup.then(show);
