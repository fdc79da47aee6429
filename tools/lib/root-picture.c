/* Puts a picture on the root window of the current X display, both as its
 * background and as the pixmap named by the root's _SCREENSAVER_SCREENSHOT
 * property, where X screen hacks that work on the desktop look for it:
 *   root-picture PICTURE.ppm
 * PICTURE is a binary PPM (P6, maxval 255) the size of the screen. The
 * pixmap outlives this program (the client's resources are kept when it
 * ends), so the picture stays for as long as the display runs.
 * Built by tools/benchmark.sh with the host compiler: gcc ... -lX11. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: root-picture PICTURE.ppm\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    int width = 0, height = 0, maxval = 0;
    if (file == NULL || fscanf(file, "P6 %d %d %d", &width, &height, &maxval) != 3 || maxval != 255 ||
        fgetc(file) == EOF || width <= 0 || height <= 0) {
        fprintf(stderr, "root-picture: %s is not a binary PPM\n", argv[1]);
        return 1;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "root-picture: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0, NULL, width, height, 32, 0);
    image->data = malloc((size_t)image->bytes_per_line * height);
    unsigned char rgb[3];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (fread(rgb, 1, 3, file) != 3) {
                fprintf(stderr, "root-picture: %s is short\n", argv[1]);
                return 1;
            }
            /* A TrueColor visual of 8 bits a channel, as Xvfb's 24-bit screen has. */
            XPutPixel(image, x, y, ((unsigned long)rgb[0] << 16) | ((unsigned long)rgb[1] << 8) | rgb[2]);
        }
    fclose(file);

    const Pixmap pixmap = XCreatePixmap(display, root, width, height, depth);
    XPutImage(display, pixmap, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
    XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace, (unsigned char*)&pixmap, 1);
    XSetCloseDownMode(display, RetainPermanent);
    XCloseDisplay(display);
    return 0;
}
