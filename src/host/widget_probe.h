#pragma once

// Tells end-to-end tests, which drive the real program with a mouse and a keyboard, where its
// windows and named widgets are. Only on when the environment variable KIBLETS_WIDGET_PROBE names
// a file; without it nothing is created and nothing runs.
//
// The file is rewritten whenever what it shows has changed (looked at every 100 ms, or as often
// as KIBLETS_WIDGET_PROBE_MS says, at least 10), through a
// temporary file and a rename, so a reader never sees half of it. One line for each top-level
// window on the screen (shown and exposed), then one for each of its visible widgets that has an
// object name; the fields are separated by tabs:
//
//   window  <path>  <class>  <window id>  <x>  <y>  <width>  <height>  <active | ->
//   widget  <path>  <class>  <window id>  <x>  <y>  <width>  <height>  [rows=<n> for item views]
//   item    <view path>  <text>  <window id>  <x>  <y>  <width>  <height>
//   stall   <end, ms since the epoch>  <ms the event loop did not turn>
//
// "item" lines are the visible rows of tree views (their first column), so a test can click a
// group by its name. "stall" lines are the twenty latest times the event loop was held up for more
// than 50 ms (measured by a 10 ms tick), for the benchmark of the real program.
//
// The path is the object names of the widgets from the window down to this one, joined by "/"
// (an unnamed one gives an empty name: "Grid1//qt_scrollarea_viewport" is the viewport of an
// unnamed child of FGrid); the geometry is global, in screen pixels. The file is removed when
// the program quits.
class TWidgetProbe {
public:
    static void StartFromEnvironment();
};
