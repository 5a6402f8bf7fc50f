// The screen's size on the page, in CSS pixels: always 4:3 and as large as fits. A whole
// multiple of 640×480 device pixels keeps every pixel of the PC's the same size, so it is
// taken when it comes to at least 90% of the largest; otherwise (a phone held upright, where
// the next whole multiple down is little more than half the width) the largest 4:3 that
// fits, drawn nearest-neighbour so that it stays crisp. Sizes fall on whole device pixels.

export const baseWidth = 640;
export const baseHeight = 480;
const wholeScaleShare = 0.9;

export function displaySize(areaWidth, areaHeight, devicePixelRatio) {
  const deviceWidth = areaWidth * devicePixelRatio;
  const deviceHeight = areaHeight * devicePixelRatio;
  const fitting = Math.max(Math.min(deviceWidth / baseWidth, deviceHeight / baseHeight), 0);
  const whole = Math.floor(fitting);
  const scale = whole >= 1 && whole >= wholeScaleShare * fitting ? whole : fitting;
  // Whole device pixels, and 4:3 to the pixel: the height from the width.
  const width = Math.floor(baseWidth * scale);
  const height = Math.floor((width * baseHeight) / baseWidth);
  return { width: width / devicePixelRatio, height: height / devicePixelRatio, whole: scale === whole };
}
