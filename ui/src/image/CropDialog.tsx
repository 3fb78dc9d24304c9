// The crop dialog: the picture on a stage with a movable crop box, a ratio selector, and Reset,
// Cancel and Apply. It answers the chosen crop, null for the whole picture, or undefined when closed.
import { type PointerEvent as ReactPointerEvent, useEffect, useId, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { t } from '../i18n';
import type { CropRect } from '../render';
import {
  CROP_RATIOS,
  type CropRatioValue,
  centredCrop,
  cropRatio,
  cropStageWidth,
  isWholePicture,
  moveCrop,
  resizeCrop,
  WHOLE_PICTURE,
} from './crop-geometry';
import { MediaDialog } from './MediaDialog';
import { IMAGE_CORNERS, type ImageCorner } from './resize';

const RATIO_NAMES: Record<Exclude<CropRatioValue, 'free'>, string> = { '1': '1:1', '1.7777778': '16:9', '1.3333333': '4:3' };

interface CropDialogProps {
  src: string;
  initial: CropRect | null;
  onDone(crop: CropRect | null | undefined): void;
}

function viewportSize() {
  return { width: window.innerWidth, height: window.innerHeight };
}

function CropDialog({ src, initial, onDone }: CropDialogProps) {
  const [rect, setRect] = useState<CropRect>(initial ?? WHOLE_PICTURE);
  const [ratio, setRatio] = useState<CropRatioValue>('free');
  const [natural, setNatural] = useState<{ width: number; height: number } | null>(null);
  const [failed, setFailed] = useState(false);
  const [viewport, setViewport] = useState(viewportSize);
  const stage = useRef<HTMLDivElement>(null);
  const ratioId = useId();

  useEffect(() => {
    const onResize = () => setViewport(viewportSize());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  const aspect = natural ? natural.width / natural.height : 1;
  const stageWidth = natural ? cropStageWidth(aspect, viewport) : 0;

  // A drag of the box (no corner) or of a corner, in fractions of the stage.
  const startDrag = (event: ReactPointerEvent, corner: ImageCorner | null) => {
    const box = stage.current?.getBoundingClientRect();
    if (event.button !== 0 || !box || box.width === 0 || box.height === 0) {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
    const target = event.currentTarget as HTMLElement;
    target.setPointerCapture(event.pointerId);
    const start = { x: event.clientX, y: event.clientY, rect };
    const fixed = cropRatio(ratio);
    const move = (moved: PointerEvent) => {
      const dx = (moved.clientX - start.x) / box.width;
      const dy = (moved.clientY - start.y) / box.height;
      setRect(corner ? resizeCrop(start.rect, corner, dx, dy, fixed, aspect) : moveCrop(start.rect, dx, dy));
    };
    const end = () => {
      target.removeEventListener('pointermove', move);
      target.removeEventListener('pointerup', end);
      target.removeEventListener('pointercancel', end);
    };
    target.addEventListener('pointermove', move);
    target.addEventListener('pointerup', end);
    target.addEventListener('pointercancel', end);
  };

  const chooseRatio = (value: CropRatioValue) => {
    setRatio(value);
    const fixed = cropRatio(value);
    if (fixed !== null) {
      setRect(centredCrop(fixed, aspect));
    }
  };

  const percent = (value: number) => `${value * 100}%`;
  const placed = { left: percent(rect.x), top: percent(rect.y), width: percent(rect.w), height: percent(rect.h) };

  return (
    <MediaDialog title={t('裁剪图片')} className="is-crop" onClose={() => onDone(undefined)}>
      {failed ? (
        <p className="tw-media-crop-failed" role="alert">
          {t('图片加载失败，无法裁剪')}
        </p>
      ) : (
        <div
          ref={stage}
          className={'tw-media-crop-stage' + (natural ? '' : ' is-loading')}
          style={natural ? { width: stageWidth, height: stageWidth / aspect } : undefined}
        >
          <img
            src={src}
            alt={t('裁剪预览')}
            draggable={false}
            onLoad={(event) => {
              const picture = event.currentTarget;
              if (picture.naturalWidth > 0 && picture.naturalHeight > 0) {
                setNatural({ width: picture.naturalWidth, height: picture.naturalHeight });
              } else {
                setFailed(true);
              }
            }}
            onError={() => setFailed(true)}
          />
          {natural && (
            <div className="tw-media-crop-mask" aria-hidden="true">
              <div className="tw-media-crop-hole" style={placed} />
            </div>
          )}
          {natural && (
            <div
              className="tw-media-crop-box"
              style={placed}
              onPointerDown={(event) => startDrag(event, null)}
            >
              {IMAGE_CORNERS.map((corner) => (
                <span key={corner} className={`tw-media-crop-handle is-${corner}`} onPointerDown={(event) => startDrag(event, corner)} />
              ))}
            </div>
          )}
        </div>
      )}
      <footer className="tw-media-dialog__footer">
        <label className="tw-media-crop-ratio" htmlFor={ratioId}>
          <span>{t('裁剪比例')}</span>
          <select
            id={ratioId}
            className="tw-media-select"
            value={ratio}
            disabled={!natural}
            onChange={(event) => chooseRatio(event.target.value as CropRatioValue)}
          >
            {CROP_RATIOS.map((value) => (
              <option key={value} value={value}>
                {value === 'free' ? t('自由裁剪') : RATIO_NAMES[value]}
              </option>
            ))}
          </select>
        </label>
        <button
          type="button"
          className="tw-dialog__btn"
          disabled={!natural}
          onClick={() => {
            setRatio('free');
            setRect(WHOLE_PICTURE);
          }}
        >
          {t('重置')}
        </button>
        <span className="tw-media-dialog__spacer" />
        <button type="button" className="tw-dialog__btn" onClick={() => onDone(undefined)}>
          {t('取消')}
        </button>
        <button
          type="button"
          className="tw-dialog__btn tw-dialog__btn--primary"
          disabled={!natural}
          onClick={() => onDone(isWholePicture(rect) ? null : rect)}
        >
          {t('应用裁剪')}
        </button>
      </footer>
    </MediaDialog>
  );
}

/**
 * Opens the crop dialog on the picture at `src` with the current crop (the whole picture when
 * null). Resolves with the new crop, null for none, or undefined when it was closed without one.
 */
export function openCropDialog(src: string, crop: CropRect | null): Promise<CropRect | null | undefined> {
  return new Promise((resolve) => {
    const host = document.createElement('div');
    const root = createRoot(host);
    let open = true;
    const done = (result: CropRect | null | undefined) => {
      if (open) {
        open = false;
        // Unmounted after the event that closed it has finished.
        queueMicrotask(() => root.unmount());
        resolve(result);
      }
    };
    root.render(<CropDialog src={src} initial={crop} onDone={done} />);
  });
}
