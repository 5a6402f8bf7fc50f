// Keeps the screen fitted to the space the page gives it, and the cursor's row in view
// above an on-screen keyboard: the visual viewport shrinks under the keyboard while the
// layout often stays as it was, so the screen is lifted by as much as the row is covered.
import { displaySize } from "./display-size.mjs";

export function fitScreen(area, monitor, cursor) {
  let lift = 0;

  const fit = () => {
    const size = displaySize(area.clientWidth, area.clientHeight, window.devicePixelRatio || 1);
    monitor.style.width = `${size.width}px`;
    monitor.style.height = `${size.height}px`;
    keepCursorInView();
  };

  // How far the monitor must go up for the cursor's row to show above the viewport's bottom.
  function keepCursorInView() {
    const view = window.visualViewport;
    let wanted = 0;
    if (view && cursor.style.display !== "none") {
      // The row's bottom as it stands without a lift.
      const rowBottom = cursor.getBoundingClientRect().bottom + lift;
      wanted = Math.max(Math.ceil(rowBottom - (view.offsetTop + view.height)), 0);
    }
    if (wanted === lift) return;
    lift = wanted;
    monitor.style.transform = lift ? `translateY(${-lift}px)` : "";
  }

  new ResizeObserver(fit).observe(area);
  window.visualViewport?.addEventListener("resize", keepCursorInView);
  window.visualViewport?.addEventListener("scroll", keepCursorInView);
  fit();
  return { cursorMoved: keepCursorInView };
}
