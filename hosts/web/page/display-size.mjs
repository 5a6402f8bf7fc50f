// The screen's size on the page, in CSS pixels: always 4:3, at the largest whole multiple of
// 640×480 device pixels that fits, so that every pixel of the PC's is drawn crisp; in a
// window smaller than that, the largest 4:3 that fits.

export const baseWidth = 640;
export const baseHeight = 480;

export function displaySize(areaWidth, areaHeight, devicePixelRatio) {
  const deviceWidth = areaWidth * devicePixelRatio;
  const deviceHeight = areaHeight * devicePixelRatio;
  const fitting = Math.min(deviceWidth / baseWidth, deviceHeight / baseHeight);
  const scale = fitting >= 1 ? Math.floor(fitting) : Math.max(fitting, 0);
  return {
    width: (baseWidth * scale) / devicePixelRatio,
    height: (baseHeight * scale) / devicePixelRatio,
  };
}
