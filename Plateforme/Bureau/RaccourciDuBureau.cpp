/*
 * Claims Ctrl+Alt+Space for the whole desktop, either through the XDG portal over D-Bus or through
 * key grabs on a private X11 connection. pourCeBureau() picks the means, then installer() starts
 * the claim, which is answered by the signal pris or refuse; later key presses arrive as presse.
 * On X11 the answer comes before installer() returns. The portal needs two requests in a row, a
 * session and then the binding, each answered by a Response signal that leads to the next step.
 */
#include "RaccourciDuBureau.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QSocketNotifier>
#include <QtCore/QUuid>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <vector>

namespace Plateforme {

namespace {
Q_LOGGING_CATEGORY(journalRaccourci, "fr.quorel.assistant.raccourci")

constexpr xcb_keysym_t toucheEspace = 0x0020;
constexpr xcb_keysym_t toucheVerrNum = 0xff7f;

const QString portail = QStringLiteral("org.freedesktop.portal.Desktop");
const QString cheminPortail = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interfaceRaccourcis = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString interfaceRequete = QStringLiteral("org.freedesktop.portal.Request");
const QString idRaccourci = QStringLiteral("nouvelle-conversation");

// One element of the shortcut list given to BindShortcuts, which D-Bus sees as a structure of a
// string and a dictionary.
struct RaccourciDemande {
    QString id;
    QVariantMap options;
};

}  // namespace
}  // namespace Plateforme

// The macro must stand at global scope and come before the type is first put in a QVariant, hence
// the break in the namespace.
Q_DECLARE_METATYPE(Plateforme::RaccourciDemande)

namespace Plateforme {
namespace {

// The order of the fields is the wire format: writing and reading must both keep id, then options.
QDBusArgument& operator<<(QDBusArgument& a, const RaccourciDemande& r) {
    a.beginStructure();
    a << r.id << r.options;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, RaccourciDemande& r) {
    a.beginStructure();
    a >> r.id >> r.options;
    a.endStructure();
    return a;
}

}  // namespace

// The portal comes first even when DISPLAY is set, as it is under Wayland with XWayland, where an
// X11 grab would miss keys typed in native Wayland windows.
std::unique_ptr<RaccourciDuBureau> RaccourciDuBureau::pourCeBureau() {
    if (RaccourciPortail::disponible())
        return std::make_unique<RaccourciPortail>();
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::make_unique<RaccourciX11>();
    return std::make_unique<RaccourciAbsent>();
}

// ---- X11 ----

struct RaccourciX11::Connexion {
    xcb_connection_t* c = nullptr;
    xcb_window_t racine = 0;
    std::unique_ptr<QSocketNotifier> veille;
    ~Connexion() {
        // The notifier watches the connection's descriptor, so it must go before xcb_disconnect()
        // closes it.
        veille.reset();
        if (c)
            xcb_disconnect(c);
    }
};

RaccourciX11::RaccourciX11(QString affichage, QObject* parent)
    : RaccourciDuBureau(parent), affichage_(std::move(affichage)) {}

// Defined here, where Connexion is a complete type and can be deleted.
RaccourciX11::~RaccourciX11() = default;

namespace {

// Le modificateur que porte le verrouillage numérique sur ce serveur (Mod2 d'habitude).
uint16_t masqueVerrNum(xcb_connection_t* c, xcb_key_symbols_t* symboles) {
    uint16_t masque = XCB_MOD_MASK_2;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symboles, toucheVerrNum);
    if (!codes)
        return masque;
    const auto reponse = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (reponse) {
        const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(reponse);
        const int parModificateur = reponse->keycodes_per_modifier;
        // The table has 8 rows, one per modifier, each with parModificateur key codes. With 4
        // codes per row, a match at index 17 is m = 4, k = 1, so the mask is 1 << 4 = 16, which is
        // Mod2.
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < parModificateur; ++k)
                for (xcb_keycode_t* c2 = codes; *c2 != XCB_NO_SYMBOL; ++c2)
                    if (table[m * parModificateur + k] == *c2)
                        masque = uint16_t(1u << m);
        std::free(reponse);
    }
    std::free(codes);
    return masque;
}

}  // namespace

void RaccourciX11::installer() {
    // Already installed: nothing is grabbed again and no signal is sent.
    if (x_)
        return;
    // Kept local until everything has succeeded: each early return destroys it, which closes the
    // connection and leaves x_ empty for another try.
    auto x = std::make_unique<Connexion>();
    const QByteArray nom = affichage_.toLocal8Bit();
    int ecran = 0;
    x->c = xcb_connect(nom.isEmpty() ? nullptr : nom.constData(), &ecran);
    // xcb_connect() does not return null on failure; the error is read from the connection object,
    // which must still be disconnected.
    if (xcb_connection_has_error(x->c)) {
        emit refuse(aucunMoyen);
        return;
    }
    // Moves to the screen named by the display string, since the grab is made on that screen's
    // root window.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x->c));
    for (int i = 0; i < ecran && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        emit refuse(aucunMoyen);
        return;
    }
    x->racine = it.data->root;

    xcb_key_symbols_t* symboles = xcb_key_symbols_alloc(x->c);
    // The list ends with XCB_NO_SYMBOL, as several keys can produce a space, and it must be freed
    // on each path below.
    xcb_keycode_t* codes = symboles ? xcb_key_symbols_get_keycode(symboles, toucheEspace) : nullptr;
    if (!codes) {
        if (symboles)
            xcb_key_symbols_free(symboles);
        emit refuse(aucunMoyen);
        return;
    }
    const uint16_t verrNum = masqueVerrNum(x->c, symboles);
    xcb_key_symbols_free(symboles);

    const uint16_t base = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    // A grab matches the exact modifier state, so Caps Lock or Num Lock would hide the shortcut.
    // Control (4) and Mod1 (8) give 12; with Lock (2) that is 14, with Num Lock on Mod2 (16) 28,
    // with both 30. One key code thus needs four grabs.
    const uint16_t variantes[] = {0, XCB_MOD_MASK_LOCK, verrNum, uint16_t(XCB_MOD_MASK_LOCK | verrNum)};
    std::vector<xcb_void_cookie_t> demandes;
    for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
        for (const uint16_t v : variantes)
            demandes.push_back(xcb_grab_key_checked(x->c, 1, x->racine, uint16_t(base | v), *code, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC));
    int code = 0;
    // All grabs are sent before the first wait. The loop goes on after an error to collect and
    // free each one, but keeps only the first code for refuse, for instance 10 (BadAccess) when
    // another client holds the key.
    for (const auto& d : demandes)
        if (xcb_generic_error_t* erreur = xcb_request_check(x->c, d)) {
            if (!code)
                code = erreur->error_code;
            std::free(erreur);
        }
    if (code) {
        // Tout ou rien : ce qui a été pris est rendu.
        for (xcb_keycode_t* k = codes; *k != XCB_NO_SYMBOL; ++k)
            for (const uint16_t v : variantes)
                xcb_ungrab_key(x->c, *k, x->racine, uint16_t(base | v));
        // The connection closes only on return, after refuse has been emitted; the flush sends the
        // releases before the listeners react.
        xcb_flush(x->c);
        std::free(codes);
        emit refuse(code);
        return;
    }
    std::free(codes);
    x->veille = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x->c), QSocketNotifier::Read);
    connect(x->veille.get(), &QSocketNotifier::activated, this, &RaccourciX11::lire);
    // Stored before pris is emitted, so a slot that calls installer() again finds it done.
    x_ = std::move(x);
    emit pris();
}

void RaccourciX11::lire() {
    if (!x_)
        return;
    // One wake-up of the notifier can cover several events, and xcb may already have moved them
    // from the socket to its own queue, so the queue is emptied.
    while (xcb_generic_event_t* e = xcb_poll_for_event(x_->c)) {
        // The top bit marks events sent by another client; without it 0x82 becomes 2, a key press.
        // Key releases, which the grab also delivers, are dropped.
        const bool presse = (e->response_type & ~0x80) == XCB_KEY_PRESS;
        std::free(e);
        if (presse)
            emit this->presse();
    }
    if (xcb_connection_has_error(x_->c)) {
        qCWarning(journalRaccourci) << "connexion X11 du raccourci perdue";
        // Also stops the notifier, which would keep firing on a dead socket. With x_ empty,
        // installer() can connect again.
        x_.reset();
    }
}

// ---- Portail ----

bool RaccourciPortail::disponible() {
    // Reads the version property of the shortcuts interface: any normal reply proves that the
    // portal offers it, whatever the number. The call blocks for at most 1000 ms and does not
    // start a portal that is not running.
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage appel = QDBusMessage::createMethodCall(
        portail, cheminPortail, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    appel << interfaceRaccourcis << QStringLiteral("version");
    appel.setAutoStartService(false);
    const QDBusMessage reponse = bus.call(appel, QDBus::Block, 1000);
    return reponse.type() == QDBusMessage::ReplyMessage;
}

// For the bus name ":1.42" and the token "abc" the path ends in "/request/1_42/abc": the colon
// goes and the dots become underscores, as object paths allow neither.
QString RaccourciPortail::cheminDeRequete(const QString& nomUnique, const QString& jeton) {
    QString emetteur = nomUnique;
    if (emetteur.startsWith(u':'))
        emetteur.remove(0, 1);
    emetteur.replace(u'.', u'_');
    return cheminPortail + QStringLiteral("/request/") + emetteur + u'/' + jeton;
}

// La réponse d'une requête peut arriver avant même le retour de l'appel : on
// s'abonne d'abord au chemin que le portail donnera ; un portail ancien qui
// en rend un autre est suivi sur celui-là.
bool RaccourciPortail::appelerPuisAttendre(QDBusMessage appel, const QString& jeton, const char* slot) {
    // The token must be the handle_token already placed in the call, or the expected path would
    // not match. True only means that the request is under way; its result comes later to the
    // slot.
    auto bus = QDBusConnection::sessionBus();
    const QString prevu = cheminDeRequete(bus.baseService(), jeton);
    bus.connect(portail, prevu, interfaceRequete, QStringLiteral("Response"), this, slot);
    const QDBusMessage reponse = bus.call(appel);
    if (reponse.type() != QDBusMessage::ReplyMessage || reponse.arguments().isEmpty()) {
        // Without a request no Response will come, so the early subscription is withdrawn.
        bus.disconnect(portail, prevu, interfaceRequete, QStringLiteral("Response"), this, slot);
        return false;
    }
    const QString rendu = qvariant_cast<QDBusObjectPath>(reponse.arguments().first()).path();
    if (rendu != prevu) {
        bus.disconnect(portail, prevu, interfaceRequete, QStringLiteral("Response"), this, slot);
        return bus.connect(portail, rendu, interfaceRequete, QStringLiteral("Response"), this, slot);
    }
    return true;
}

void RaccourciPortail::installer() {
    // Both the element and the list must be registered before BindShortcuts is built, or QtDBus
    // could not write them into the message.
    qDBusRegisterMetaType<RaccourciDemande>();
    qDBusRegisterMetaType<QList<RaccourciDemande>>();
    // Id128 gives 32 hexadecimal digits without braces or dashes, so the token is valid as a path
    // element, and a new one for each request keeps the answers apart.
    const QString jeton = u"quorel"_qs + QUuid::createUuid().toString(QUuid::Id128);
    QDBusMessage appel =
        QDBusMessage::createMethodCall(portail, cheminPortail, interfaceRaccourcis, QStringLiteral("CreateSession"));
    appel << QVariantMap{{QStringLiteral("handle_token"), jeton}, {QStringLiteral("session_handle_token"), jeton}};
    if (!appelerPuisAttendre(appel, jeton, SLOT(sessionCreee(uint, QVariantMap))))
        emit refuse(aucunMoyen);
}

void RaccourciPortail::sessionCreee(uint reponse, const QVariantMap& resultats) {
    session_ = resultats.value(QStringLiteral("session_handle")).toString();
    if (reponse != 0 || session_.isEmpty()) {
        emit refuse(int(reponse));
        return;
    }
    // Subscribed before the binding is requested, so an activation that follows at once is not
    // missed.
    QDBusConnection::sessionBus().connect(portail, cheminPortail, interfaceRaccourcis, QStringLiteral("Activated"),
                                          this, SLOT(active(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // The trigger is a preference: the desktop or the user may settle on other keys.
    const QList<RaccourciDemande> raccourcis = {
        {idRaccourci,
         {{QStringLiteral("description"), QStringLiteral("Nouvelle conversation")},
          {QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+ALT+space")}}}};
    const QString jeton = u"quorel"_qs + QUuid::createUuid().toString(QUuid::Id128);
    QDBusMessage appel =
        QDBusMessage::createMethodCall(portail, cheminPortail, interfaceRaccourcis, QStringLiteral("BindShortcuts"));
    appel << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(raccourcis) << QString()
          << QVariantMap{{QStringLiteral("handle_token"), jeton}};
    if (!appelerPuisAttendre(appel, jeton, SLOT(raccourcisLies(uint, QVariantMap))))
        emit refuse(aucunMoyen);
}

void RaccourciPortail::raccourcisLies(uint reponse, const QVariantMap&) {
    // In a portal Response, 0 is success; other values, such as 1 when the user cancels, are
    // passed on as the refusal code.
    if (reponse != 0)
        emit refuse(int(reponse));
    else
        emit pris();
}

void RaccourciPortail::active(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&) {
    // Both tests are needed, as the signal names the session and the shortcut it concerns.
    if (session.path() == session_ && id == idRaccourci)
        emit presse();
}

// Answers within the call: codeDeRefus at 0 accepts, any other value is sent back as the refusal.
void RaccourciDouble::installer() {
    ++installations;
    if (codeDeRefus)
        emit refuse(codeDeRefus);
    else
        emit pris();
}

}  // namespace Plateforme
