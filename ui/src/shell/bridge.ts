import { errorText } from './error-text';
import { createBrowserTransport } from './transport-browser';
import { createDesktopTransport, isDesktopWindow } from './transport-desktop';
import type { OpenDialogOptions, SaveDialogOptions, Transport, WindowAction, WindowRequest } from './transport';

export type { DialogFilter, OpenDialogOptions, SaveDialogOptions, WindowAction, WindowRequest } from './transport';

let active: Transport | undefined;

function transport(): Transport {
  active ??= isDesktopWindow(window) ? createDesktopTransport(window) : createBrowserTransport(window);
  return active;
}

async function textual<T>(run: () => Promise<T>): Promise<T> {
  try {
    return await run();
  } catch (error) {
    throw errorText(error);
  }
}

// Connects to the host now (event entry point, event stream) rather than on the first call.
export function startBridge(): void {
  transport();
}

export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return textual(() => transport().invoke(command, args) as Promise<T>);
}

export function listen<T>(event: string, handler: (payload: T) => void): () => void {
  return transport().listen(event, (payload) => handler(payload as T));
}

export function windowLabel(): string {
  return transport().label;
}

export function platform(): string {
  return transport().platform;
}

export function convertFileSrc(path: string): string {
  return transport().convertFileSrc(path);
}

export function openDialog(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function openDialog(options?: OpenDialogOptions): Promise<string | null>;
export function openDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return textual(() => transport().openDialog(options));
}

export function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return textual(() => transport().saveDialog(options));
}

export function openUrl(url: string): Promise<void> {
  return textual(() => transport().openUrl(url));
}

export function windowLabels(): Promise<string[]> {
  return textual(() => transport().windowLabels());
}

/** Opens a content window (desktop: a window of the app; browser host: a new browser tab). */
export function openWindow(request: WindowRequest): Promise<void> {
  return textual(() => transport().openWindow(request));
}

/** Closes (through the save handshake), minimises or leaves full screen for this page's window. */
export function windowControl(action: WindowAction): Promise<void> {
  return textual(() => transport().windowControl(action));
}

/** Whether this page's window is in full screen. */
export function isFullscreen(): Promise<boolean> {
  return textual(() => transport().isFullscreen());
}

/** The picture on the system clipboard as a PNG data URL, or null (always null in a browser). */
export function clipboardImage(): Promise<string | null> {
  return textual(() => transport().clipboardImage());
}
