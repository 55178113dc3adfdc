import { render } from "preact";
import { addInterfaceFont } from "./interface-font";
import { Workspace } from "./workspace/workspace";
import "./style.css";

// Marks for the start-up benchmark: when the script began, when the first page was built (the
// preview is drawn synchronously within that render) and when that page had been painted (a
// frame's callbacks run before its rendering, and a task they queue runs after it).
performance.mark("lindra-script-start");
addInterfaceFont();
render(<Workspace />, document.getElementById("root")!);
performance.mark("lindra-first-render");
requestAnimationFrame(() => setTimeout(() => performance.mark("lindra-first-frame-painted"), 0));
