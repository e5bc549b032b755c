/*
 * Asks an X server, over a connection of its own, whether a given window still repaints, and reads
 * the whole screen back as an image. repeint takes the window's place from rectangle, lays a
 * square over its middle, waits for zone to see it, destroys it, then polls zone until the colour
 * is gone or the delay has passed. A failed connection leaves racine_ at zero, and rectangle,
 * repeint and ecran then return an empty result.
 */
#include "tests/Exploration/SondeDePeinture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// La couleur du carré (24 bits) : aucune des palettes du programme ne la porte.
constexpr std::uint32_t couleur = 0x13F4A7;
constexpr int cote = 24;

}  // namespace

SondeDePeinture::SondeDePeinture(const QString& ecran) : c_(xcb_connect(ecran.toLocal8Bit().constData(), nullptr)) {
    // xcb_connect gives back an object even when it fails, so the error is asked for before the
    // setup is read.
    if (!xcb_connection_has_error(c_))
        racine_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
}

SondeDePeinture::~SondeDePeinture() {
    xcb_disconnect(c_);
}

std::optional<QRect> SondeDePeinture::rectangle(std::uint32_t fenetre) const {
    if (!racine_ || !fenetre)
        return std::nullopt;
    auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, fenetre), nullptr);
    const bool montree = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    if (!montree)
        return std::nullopt;
    auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, fenetre), nullptr);
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame; translating the corner (0, 0) to the root gives the place on screen.
    auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, fenetre, racine_, 0, 0), nullptr);
    std::optional<QRect> r;
    if (g && t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return r;
}

QImage SondeDePeinture::ecran() const {
    if (!racine_)
        return {};
    auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, racine_), nullptr);
    if (!g)
        return {};
    const int largeur = g->width, hauteur = g->height;
    free(g);
    auto* r = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, racine_, 0, 0, uint16_t(largeur), uint16_t(hauteur), ~0u),
        nullptr);
    if (!r)
        return {};
    QImage image;
    // The QImage built on the reply only borrows its buffer, so copy() has to run before free(r).
    if (xcb_get_image_data_length(r) == largeur * hauteur * 4)
        image = QImage(xcb_get_image_data(r), largeur, hauteur, largeur * 4, QImage::Format_RGB32).copy();
    free(r);
    return image;
}

std::optional<bool> SondeDePeinture::zone(const QRect& r, bool tous) const {
    auto* image = xcb_get_image_reply(c_,
                                      xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, racine_, int16_t(r.x()),
                                                    int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()), ~0u),
                                      nullptr);
    if (!image)
        return std::nullopt;
    std::optional<bool> resultat;
    if (xcb_get_image_data_length(image) == r.width() * r.height() * 4) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        int colores = 0;
        for (int i = 0; i < r.width() * r.height(); ++i)
            colores += (pixels[i] & 0xFFFFFF) == couleur;
        resultat = tous ? colores == r.width() * r.height() : colores == 0;
    }
    free(image);
    return resultat;
}

std::optional<bool> SondeDePeinture::repeint(std::uint32_t fenetre, int delaiMs) {
    const auto f = rectangle(fenetre);
    if (!f || f->width() < 2 * cote || f->height() < 2 * cote)
        return std::nullopt;
    // An 800 × 600 window at (100, 50) has its centre at (499, 349), so the square starts at (487,
    // 337).
    const QRect carre(f->center().x() - cote / 2, f->center().y() - cote / 2, cote, cote);
    // Hors du gestionnaire de fenêtres : ni cadre, ni focus pris au programme.
    const xcb_window_t id = xcb_generate_id(c_);
    // X reads these values in the order of the mask bits: the background pixel first, then
    // override-redirect.
    const std::uint32_t valeurs[] = {couleur, 1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, racine_, int16_t(carre.x()), int16_t(carre.y()), cote, cote, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, valeurs);
    xcb_map_window(c_, id);
    xcb_flush(c_);
    QElapsedTimer montre;
    montre.start();
    bool pose = false;
    while (!pose && montre.elapsed() < 2000) {
        // An unreadable zone counts as not shown yet and is tried again until the two seconds run
        // out.
        pose = zone(carre, true).value_or(false);
        if (!pose)
            QThread::msleep(20);
    }
    xcb_destroy_window(c_, id);
    xcb_flush(c_);
    if (!pose)
        return std::nullopt;
    QElapsedTimer depuis;
    depuis.start();
    while (true) {
        const auto propre = zone(carre, false);
        if (!propre)
            return std::nullopt;
        if (*propre)
            return true;
        // The test comes after a reading, so even a zero delay gets one look at the screen.
        if (depuis.elapsed() >= delaiMs)
            return false;
        QThread::msleep(50);
    }
}
