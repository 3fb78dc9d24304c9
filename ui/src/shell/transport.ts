export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type EventHandler = (payload: unknown) => void;

/** A content window to open: its `content-` label, the interface address with its parameters, its title. */
export interface WindowRequest {
  label: string;
  url: string;
  title: string;
}

/** What the page's own window buttons ask of their window. */
export type WindowAction = 'close' | 'minimize' | 'exit-fullscreen';

// What a host offers the page. Methods may fail with anything; the bridge turns failures into strings.
export interface Transport {
  readonly label: string;
  readonly platform: string;
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: EventHandler): () => void;
  convertFileSrc(path: string): string;
  openDialog(options: OpenDialogOptions): Promise<string | string[] | null>;
  saveDialog(options: SaveDialogOptions): Promise<string | null>;
  openUrl(url: string): Promise<void>;
  /** Labels of every open window of the application, this one included. */
  windowLabels(): Promise<string[]>;
  /** Opens a content window of this application; fails when the window cannot be made. */
  openWindow(request: WindowRequest): Promise<void>;
  /** Acts on this page's window; closing goes through the save-before-close handshake. */
  windowControl(action: WindowAction): Promise<void>;
  /** Whether this page's window is in full screen. */
  isFullscreen(): Promise<boolean>;
  /** The picture on the system clipboard as a PNG data URL, or null when it holds none. */
  clipboardImage(): Promise<string | null>;
}
