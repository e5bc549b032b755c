/*
 * Reads the accessible elements of other applications over the AT-SPI bus and returns them under
 * the AX attribute names. A read first drains pending change signals, then either confirms a
 * retained answer by asking for the children again, or sends its questions together and collects
 * the replies. What it learns feeds two caches: the interfaces an element has, and its last
 * answer. Signals drop retained answers and advance a counter per application, which keeps an
 * answer from being stored if something changed since its questions left. Connecting comes before
 * any question and empties both caches when the connection is replaced.
 */
#include "AccessibiliteAtSpi.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>

#include <dbus/dbus.h>

#include <algorithm>
#include <functional>

namespace Plateforme {

namespace {

const QString ACCESSIBLE = QStringLiteral("org.a11y.atspi.Accessible");
const QString PROPRIETES = QStringLiteral("org.freedesktop.DBus.Properties");
// A bit position, not a mask: the test is made with 1u << 1, that is 2, on the first state word.
constexpr quint32 ETAT_ACTIF = 1;
const char* const ANNONCES = "org.a11y.atspi.Event.Object";
// Les réponses retenues d'une application au plus.
constexpr qsizetype RETENUES_MAX = 4096;
// Les annonces d'AT-SPI de ce qui change dans ce que le lecteur lit d'un élément.
const char* const EVENEMENTS[] = {"object:property-change", "object:children-changed", "object:state-changed",
                                  "object:text-changed", "object:attributes-changed"};

// Gives each instance its own Qt connection name, since Qt keeps connections by name for the whole
// process and two instances sharing one would disconnect each other.
QAtomicInt numero;

struct Reponse {
    int erreur = CodesAX::succes;
    QList<QVariant> arguments;
};

// Les réponses lues par libdbus : les textes et chemins en QString, les
// structures et listes en QVariantList, les dictionnaires en QVariantMap.
QList<ElementAX> elements(const QVariant& v) {
    QList<ElementAX> l;
    for (const QVariant& e : v.toList()) {
        const QVariantList paire = e.toList();
        // A reference is a structure of bus name and object path, which arrives as a two-item
        // list. Entries of another size are skipped, and a value that is not a list yields no
        // elements.
        if (paire.size() == 2)
            l << ElementAX{paire[0].toString(), paire[1].toString()};
    }
    return l;
}

QMap<QString, QString> dictionnaire(const QVariant& v) {
    QMap<QString, QString> m;
    const QVariantMap d = v.toMap();
    for (auto it = d.cbegin(); it != d.cend(); ++it)
        m.insert(it.key(), it.value().toString());
    return m;
}

// The state set is an array of 32-bit words, so state n sits in word n / 32 at bit n % 32.
QList<quint32> etats(const QVariant& v) {
    QList<quint32> l;
    for (const QVariant& e : v.toList())
        l << e.toUInt();
    return l;
}

// Needed for replies that come through Qt DBus, where a property value stays wrapped in
// QDBusVariant. Values read by lireValeur are already unwrapped and pass through unchanged.
QVariant deballer(QVariant v) {
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

// Une valeur D-Bus en QVariant ; une variante est dépliée.
QVariant lireValeur(DBusMessageIter* it) {
    // The iterator is read but not advanced at this level; the caller moves it on. Integers of 8
    // and 16 bits widen to int or uint. A type not handled here, or an iterator at its end, gives
    // an invalid QVariant, which later conversions turn into an empty string, an empty list or 0.
    switch (dbus_message_iter_get_arg_type(it)) {
        case DBUS_TYPE_STRING:
        case DBUS_TYPE_OBJECT_PATH:
        case DBUS_TYPE_SIGNATURE: {
            // The pointer refers to memory inside the message, so the text is copied into a
            // QString before the message is released.
            const char* t = nullptr;
            dbus_message_iter_get_basic(it, &t);
            return QString::fromUtf8(t);
        }
        case DBUS_TYPE_BOOLEAN: {
            dbus_bool_t b = 0;
            dbus_message_iter_get_basic(it, &b);
            return bool(b);
        }
        case DBUS_TYPE_INT32: {
            dbus_int32_t n = 0;
            dbus_message_iter_get_basic(it, &n);
            return int(n);
        }
        case DBUS_TYPE_UINT32: {
            dbus_uint32_t n = 0;
            dbus_message_iter_get_basic(it, &n);
            return uint(n);
        }
        case DBUS_TYPE_INT16: {
            dbus_int16_t n = 0;
            dbus_message_iter_get_basic(it, &n);
            return int(n);
        }
        case DBUS_TYPE_UINT16: {
            dbus_uint16_t n = 0;
            dbus_message_iter_get_basic(it, &n);
            return uint(n);
        }
        case DBUS_TYPE_BYTE: {
            unsigned char n = 0;
            dbus_message_iter_get_basic(it, &n);
            return uint(n);
        }
        case DBUS_TYPE_INT64: {
            dbus_int64_t n = 0;
            dbus_message_iter_get_basic(it, &n);
            return qlonglong(n);
        }
        case DBUS_TYPE_UINT64: {
            dbus_uint64_t n = 0;
            dbus_message_iter_get_basic(it, &n);
            return qulonglong(n);
        }
        case DBUS_TYPE_DOUBLE: {
            double d = 0;
            dbus_message_iter_get_basic(it, &d);
            return d;
        }
        case DBUS_TYPE_VARIANT: {
            DBusMessageIter dedans;
            dbus_message_iter_recurse(it, &dedans);
            return lireValeur(&dedans);
        }
        case DBUS_TYPE_ARRAY: {
            DBusMessageIter dedans;
            dbus_message_iter_recurse(it, &dedans);
            // The declared element type is checked rather than the first entry, so an empty
            // dictionary still comes back as a map and not as a list.
            if (dbus_message_iter_get_element_type(it) == DBUS_TYPE_DICT_ENTRY) {
                QVariantMap m;
                for (; dbus_message_iter_get_arg_type(&dedans) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dedans)) {
                    DBusMessageIter entree;
                    dbus_message_iter_recurse(&dedans, &entree);
                    // A dictionary entry is a small container of its own: the key is read first,
                    // then its iterator is advanced once to reach the value.
                    const QString cle = lireValeur(&entree).toString();
                    dbus_message_iter_next(&entree);
                    m.insert(cle, lireValeur(&entree));
                }
                return m;
            }
            QVariantList l;
            for (; dbus_message_iter_get_arg_type(&dedans) != DBUS_TYPE_INVALID; dbus_message_iter_next(&dedans))
                l << lireValeur(&dedans);
            return l;
        }
        case DBUS_TYPE_STRUCT: {
            DBusMessageIter dedans;
            dbus_message_iter_recurse(it, &dedans);
            // Fields keep their order, and the result has the same shape as an array's. Callers
            // therefore recognise a structure by its size, as elements() does with its pairs.
            QVariantList l;
            for (; dbus_message_iter_get_arg_type(&dedans) != DBUS_TYPE_INVALID; dbus_message_iter_next(&dedans))
                l << lireValeur(&dedans);
            return l;
        }
        default:
            return {};
    }
}

}  // namespace

AccessibiliteAtSpi::AccessibiliteAtSpi(QDBusConnection session, int delaiMs, int fraicheurMs)
    : session_(std::move(session)),
      delaiMs_(delaiMs),
      fraicheurMs_(fraicheurMs),
      nom_(QStringLiteral("fr.quorel.lecteur.atspi-%1").arg(numero.fetchAndAddRelaxed(1))) {
    // Every time kept by this class, for questions, retained answers and the registration, is in
    // milliseconds since this start. Nothing is connected yet: connecter() does that on first use.
    horloge_.start();
}

AccessibiliteAtSpi::~AccessibiliteAtSpi() {
    // Qt holds named connections in a process-wide registry, so dropping the object alone would
    // leave this one open.
    if (connecte_)
        QDBusConnection::disconnectFromBus(nom_);
}

// Sorts D-Bus error names by what they say about the element. A timeout gives impossible and a
// lost or refused bus gives desactive; both say nothing about the element itself. A missing
// object, method, interface or service gives elementInvalide. An empty name is success and an
// unlisted one is echec. lire() and retenir() depend on this split.
int AccessibiliteAtSpi::code(const QString& nom) {
    if (nom.isEmpty())
        return CodesAX::succes;
    if (nom == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return CodesAX::impossible;
    if (nom == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return CodesAX::elementInvalide;
    if (nom == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
        nom == QLatin1String("org.freedesktop.DBus.Error.NoServer"))
        return CodesAX::desactive;
    return CodesAX::echec;
}

// Several AT-SPI roles share one AX role, so the mapping cannot be reversed: 43 and 62 both give
// AXButton. A number not listed gives AXUnknown rather than an error, so the element stays
// readable.
QString AccessibiliteAtSpi::role(quint32 r) {
    switch (r) {
        case 16:
        case 23:
        case 69:  // dialogue, cadre, fenêtre
            return QStringLiteral("AXWindow");
        case 20:
        case 25:
        case 39:
        case 54:
        case 85:
        case 87:
        case 99:
        case 109:
        case 110:
            return QStringLiteral("AXGroup");
        case 43:
        case 62:
            return QStringLiteral("AXButton");
        case 29:
        case 73:
        case 81:
        case 116:
            return QStringLiteral("AXStaticText");
        case 83:
            return QStringLiteral("AXHeading");
        case 26:
        case 27:
            return QStringLiteral("AXImage");
        case 82:
        case 95:
            return QStringLiteral("AXWebArea");
        case 31:
        case 98:
            return QStringLiteral("AXList");
        case 32:
        case 90:
        case 91:
            return QStringLiteral("AXRow");
        case 55:
        case 66:
            return QStringLiteral("AXTable");
        case 56:
            return QStringLiteral("AXCell");
        case 33:
        case 41:
            return QStringLiteral("AXMenu");
        case 34:
            return QStringLiteral("AXMenuBar");
        case 8:
        case 35:
        case 45:
            return QStringLiteral("AXMenuItem");
        case 7:
            return QStringLiteral("AXCheckBox");
        case 37:
        case 44:
            return QStringLiteral("AXRadioButton");
        case 38:
            return QStringLiteral("AXTabGroup");
        case 11:
            return QStringLiteral("AXPopUpButton");
        case 40:
        case 61:
        case 79:
            return QStringLiteral("AXTextField");
        case 51:
            return QStringLiteral("AXSlider");
        case 49:
            return QStringLiteral("AXScrollArea");
        case 48:
            return QStringLiteral("AXScrollBar");
        case 63:
            return QStringLiteral("AXToolbar");
        case 88:
            return QStringLiteral("AXLink");
        case 42:
            return QStringLiteral("AXProgressIndicator");
        case 53:
            return QStringLiteral("AXSplitGroup");
        case 64:
            return QStringLiteral("AXHelpTag");
        case 75:
            return QStringLiteral("AXApplication");
        default:
            return QStringLiteral("AXUnknown");
    }
}

// La connexion au bus d'accessibilité par libdbus, lue sur le fil qui
// questionne : ni aller-retour par le fil de Qt DBus, ni conversion en QDBusMessage.
class ConnexionDirecte {
public:
    // Opens a connection that libdbus shares with nobody else, which is why this class has to
    // close it before dropping its reference. If opening or registering fails, c_ stays null and
    // connectee() answers false; the constructor reports nothing else.
    explicit ConnexionDirecte(const QString& adresse) {
        dbus_threads_init_default();
        DBusError e;
        dbus_error_init(&e);
        c_ = dbus_connection_open_private(adresse.toUtf8().constData(), &e);
        if (c_) {
            // Losing the accessibility bus must not end the process; the loss is noticed through
            // connectee() instead.
            dbus_connection_set_exit_on_disconnect(c_, FALSE);
            // A bus accepts no other message from a connection until it has registered and
            // received its unique name.
            if (!dbus_bus_register(c_, &e)) {
                dbus_connection_close(c_);
                dbus_connection_unref(c_);
                c_ = nullptr;
            }
        }
        dbus_error_free(&e);
    }
    ~ConnexionDirecte() {
        // Replies that were sorted but never collected still hold one reference each, owned by
        // recues_.
        for (DBusMessage* r : std::as_const(recues_))
            dbus_message_unref(r);
        if (!c_)
            return;
        dbus_connection_close(c_);
        dbus_connection_unref(c_);
    }
    ConnexionDirecte(const ConnexionDirecte&) = delete;
    ConnexionDirecte& operator=(const ConnexionDirecte&) = delete;
    bool connectee() const { return c_ && dbus_connection_get_is_connected(c_); }
    qint64 envoyees() const { return envoyees_; }

    // Reçoit les annonces des applications (bus de l'émetteur, chemin de l'élément).
    std::function<void(const QString&, const QString&)> annonce;

    // S'inscrit aux annonces auprès du registre ; faux si une inscription échoue.
    bool inscrire() {
        DBusError e;
        dbus_error_init(&e);
        // Given an error to fill, this call waits for the bus to confirm the rule. It comes before
        // the registrations, so that signals they trigger are already routed here.
        dbus_bus_add_match(c_, "type='signal',interface='org.a11y.atspi.Event.Object'", &e);
        bool ok = !dbus_error_is_set(&e);
        dbus_error_free(&e);
        for (const char* evenement : EVENEMENTS) {
            if (!ok)
                break;
            DBusMessage* m = dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                          "org.a11y.atspi.Registry", "RegisterEvent");
            dbus_message_append_args(m, DBUS_TYPE_STRING, &evenement, DBUS_TYPE_INVALID);
            // Each registration blocks for at most one second, and the first failure ends the
            // loop, so the five events take five seconds at worst.
            DBusMessage* r = dbus_connection_send_with_reply_and_block(c_, m, 1000, &e);
            dbus_message_unref(m);
            ok = r != nullptr;
            if (r)
                dbus_message_unref(r);
            dbus_error_free(&e);
        }
        return ok;
    }
    // Prend sans attendre ce qui est arrivé : les annonces passent à `annonce`.
    void relever() {
        // Reading with a zero timeout never waits, and the loop ends at the first pass that finds
        // nothing. The limit of 64 passes keeps an application that signals without pause from
        // holding the caller here.
        for (int tour = 0; tour < 64 && connectee(); ++tour) {
            dbus_connection_read_write(c_, 0);
            if (!trier())
                return;
        }
    }

    // Envoie une question et retient son numéro : sa réponse se reconnaît au sien.
    // Sans appel en attente de libdbus, qui bâtit d'avance pour chacun l'erreur
    // de son délai et arme une minuterie.
    dbus_uint32_t envoyer(DBusMessage* m) {
        dbus_uint32_t numero = 0;
        // Sending queues the message and assigns its serial. D-Bus never uses serial 0, so 0 can
        // mean failure to callers. The message still belongs to the caller, who must release it.
        if (!dbus_connection_send(c_, m, &numero))
            return 0;
        ++envoyees_;
        // Recorded before anything more is read from the connection: trier() discards a reply
        // whose number is not listed here.
        attendus_.insert(numero);
        return numero;
    }
    // La réponse à la question `numero`, attendue jusqu'à `echeance` ; nulle passé
    // ce délai ou la connexion perdue (`expiree` dit lequel). Les messages que
    // personne n'attend (signaux du bus, réponses abandonnées) ne s'amassent pas.
    DBusMessage* attendre(dbus_uint32_t numero, const QDeadlineTimer& echeance, bool* expiree) {
        *expiree = false;
        for (;;) {
            // take() yields null when no reply is stored. When there is one, its reference passes
            // to the caller, who must release it.
            if (DBusMessage* r = recues_.take(numero)) {
                attendus_.remove(numero);
                return r;
            }
            trier();
            if (recues_.contains(numero))
                continue;
            // The deadline is checked after sorting, so a reply already in the queue is returned
            // even when its time has run out. This matters for questions sent together, whose
            // deadlines run while earlier replies are awaited. One wait lasts at most a minute:
            // with 250 ms left it is 250 ms, with 90,000 ms it is 60,000 ms and then another turn.
            const qint64 reste = echeance.remainingTime();
            if (reste == 0 || !connectee()) {
                *expiree = connectee();
                abandonner(numero);
                return nullptr;
            }
            // Une connexion perdue se voit au tour suivant.
            dbus_connection_read_write(c_, int(std::min<qint64>(reste, 60'000)));
        }
    }
    // Une question dont la réponse ne sera plus lue.
    void abandonner(dbus_uint32_t numero) {
        // With the number forgotten, a reply that arrives later is released by trier(); one that
        // has already arrived is released here.
        attendus_.remove(numero);
        if (DBusMessage* r = recues_.take(numero))
            dbus_message_unref(r);
    }

private:
    // Range les messages arrivés, dans leur ordre : une annonce qui précède
    // une réponse est vue avant elle. Faux s'il n'y en avait aucun.
    bool trier() {
        bool un = false;
        while (DBusMessage* m = dbus_connection_pop_message(c_)) {
            un = true;
            const int type = dbus_message_get_type(m);
            const dbus_uint32_t repond = dbus_message_get_reply_serial(m);
            // Only the first reply to an expected number is kept, and its reference moves into
            // recues_. Everything else falls through to the release at the end of the loop.
            if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
                attendus_.contains(repond) && !recues_.contains(repond)) {
                recues_.insert(repond, m);
                continue;
            }
            // The callback runs in the middle of reading, including while attendre() waits for
            // something else. It can change the retained answers, so a pointer into them must be
            // looked up again after any wait.
            if (type == DBUS_MESSAGE_TYPE_SIGNAL && annonce && dbus_message_has_interface(m, ANNONCES) &&
                dbus_message_get_sender(m) && dbus_message_get_path(m))
                annonce(QString::fromUtf8(dbus_message_get_sender(m)), QString::fromUtf8(dbus_message_get_path(m)));
            dbus_message_unref(m);
        }
        return un;
    }

    DBusConnection* c_ = nullptr;
    qint64 envoyees_ = 0;
    // Numbers sent and not yet collected or abandoned. A reply in recues_ has its number here too,
    // until both are removed together.
    QSet<dbus_uint32_t> attendus_;
    QHash<dbus_uint32_t, DBusMessage*> recues_;
};

// Les questions sur un élément partent ensemble, puis chaque réponse s'attend
// au plus le délai d'un appel : un aller-retour par élément, non un par attribut.
class Questions {
public:
    // Shares ownership of the connection, so that it still exists when the destructor abandons
    // what was never read, even if the reader has since moved to another connection.
    Questions(std::shared_ptr<ConnexionDirecte> connexion, int delaiMs, const ElementAX& e)
        : c_(std::move(connexion)), delaiMs_(delaiMs), e_(e) {}
    ~Questions() {
        // A nonzero number marks a question whose reply was not collected; reponse() resets it to
        // 0 once it has been.
        for (const Attente& a : std::as_const(attentes_))
            if (a.numero)
                c_->abandonner(a.numero);
    }
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;

    void poser(const QString& cle, const QString& interface, const QString& methode,
               const QList<QVariant>& arguments = {}) {
        // The key stands for the question, so two attributes that need the same reply send one
        // message: AXDOMIdentifier and AXDOMClassList both use "attributs". Without a live
        // connection nothing is sent.
        if (!c_ || !c_->connectee() || attentes_.contains(cle))
            return;
        DBusMessage* m = dbus_message_new_method_call(e_.bus.toUtf8().constData(), e_.chemin.toUtf8().constData(),
                                                      interface.toUtf8().constData(), methode.toUtf8().constData());
        if (!m)
            return;
        DBusMessageIter it;
        dbus_message_iter_init_append(m, &it);
        for (const QVariant& v : arguments) {
            // Arguments are sent as strings or as 32-bit integers, which must match the signature
            // of the method called: {0, -1} for GetText goes out as two INT32. libdbus copies the
            // value when appending, so the temporary bytes may go out of scope.
            if (v.typeId() == QMetaType::QString) {
                const QByteArray t = v.toString().toUtf8();
                const char* p = t.constData();
                dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &p);
            } else {
                const dbus_int32_t n = v.toInt();
                dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &n);
            }
        }
        // The deadline starts at sending, not at reading, so the replies of one batch share
        // roughly the same period. If sending fails, the key is not recorded and reponse() gives
        // echec.
        if (const dbus_uint32_t numero = c_->envoyer(m))
            attentes_.insert(cle, {numero, QDeadlineTimer(delaiMs_), {}});
        dbus_message_unref(m);
    }
    bool pose(const QString& cle) const { return attentes_.contains(cle); }
    // The first call for a key waits for the reply and stores the result; later calls return the
    // stored one without waiting. A key never asked gives echec, which lire() relies on for
    // questions that poser() left out. A lost connection gives desactive, even for replies already
    // stored.
    Reponse reponse(const QString& cle) {
        if (!c_ || !c_->connectee())
            return {CodesAX::desactive, {}};
        auto it = attentes_.find(cle);
        if (it == attentes_.end())
            return {CodesAX::echec, {}};
        if (it->numero) {
            bool expiree = false;
            DBusMessage* r = c_->attendre(it->numero, it->echeance, &expiree);
            it->numero = 0;
            it->lue = expiree ? Reponse{CodesAX::impossible, {}} : lire(r);
            if (r)
                dbus_message_unref(r);
        }
        return it->lue;
    }

private:
    Reponse lire(DBusMessage* r) const {
        // Reached without a message when the wait ended for a reason other than its deadline,
        // normally because the connection was lost.
        if (!r)
            return {c_->connectee() ? CodesAX::echec : CodesAX::desactive, {}};
        if (dbus_message_get_type(r) == DBUS_MESSAGE_TYPE_ERROR)
            return {AccessibiliteAtSpi::code(QString::fromUtf8(dbus_message_get_error_name(r))), {}};
        if (dbus_message_get_type(r) != DBUS_MESSAGE_TYPE_METHOD_RETURN)
            return {CodesAX::echec, {}};
        Reponse lu;
        DBusMessageIter it;
        // A reply with no arguments is a success with an empty list, so readers use value(0),
        // which then gives an invalid QVariant.
        if (dbus_message_iter_init(r, &it))
            for (; dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_INVALID; dbus_message_iter_next(&it))
                lu.arguments << lireValeur(&it);
        return lu;
    }

    struct Attente {
        dbus_uint32_t numero = 0;
        QDeadlineTimer echeance;
        Reponse lue;
    };
    std::shared_ptr<ConnexionDirecte> c_;
    int delaiMs_;
    ElementAX e_;
    QHash<QString, Attente> attentes_;
};

namespace {

// A single question, sent and awaited at once, for at most delaiMs. It suits isolated calls;
// several made in a row add up their delays.
Reponse appeler(const std::shared_ptr<ConnexionDirecte>& connexion, int delaiMs, const ElementAX& e,
                const QString& interface, const QString& methode, const QList<QVariant>& arguments = {}) {
    Questions q(connexion, delaiMs, e);
    q.poser(methode, interface, methode, arguments);
    return q.reponse(methode);
}

}  // namespace

bool AccessibiliteAtSpi::connecter() {
    // Called at the start of each read, so the normal case has to be cheap. Both connections must
    // be alive, because questions use one and process lookups the other.
    if (connecte_ && QDBusConnection(nom_).isConnected() && directe_ && directe_->connectee())
        return true;
    if (connecte_)
        QDBusConnection::disconnectFromBus(nom_);
    connecte_ = false;
    directe_.reset();
    // Retained answers and known interfaces are filed under bus names that mean nothing on another
    // bus. With inscrit_ at -1, retenir() stores nothing until a new registration succeeds.
    memoire_.clear();
    structures_.clear();
    inscrit_ = -1;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // The accessibility bus is separate from the session bus, which is asked here for its address.
    const QDBusMessage r = session_.call(m, QDBus::Block, 2000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return false;
    const QString adresse = r.arguments().first().toString();
    const QDBusConnection c = QDBusConnection::connectToBus(adresse, nom_);
    // Set before the connection is checked, so that a failed attempt under this name is also
    // released by the next call or by the destructor.
    connecte_ = true;
    // Les questions aux éléments passent par libdbus ; Qt DBus ne sert plus qu'à trouver le processus d'un nom.
    directe_ = std::make_shared<ConnexionDirecte>(adresse);
    if (!c.isConnected() || !directe_->connectee())
        return false;
    directe_->annonce = [this](const QString& bus, const QString& chemin) { annonce(bus, chemin); };
    // A failed registration does not fail the connection: elements can still be read, but without
    // change signals no answer is retained.
    if (directe_->inscrire())
        inscrit_ = horloge_.elapsed();
    return true;
}

qint64 AccessibiliteAtSpi::questions() const {
    // Counts messages sent on the current connection, so the total starts again from 0 after a
    // reconnection.
    return directe_ ? directe_->envoyees() : 0;
}

void AccessibiliteAtSpi::annonce(const QString& bus, const QString& chemin) {
    // Counted even when nothing is retained for this application, since a read in progress
    // compares this number before storing its answer.
    ++annonces_[bus];
    const auto m = memoire_.find(bus);
    if (m == memoire_.end())
        return;
    const auto r = m->reponses.find(chemin);
    const auto p = m->parents.constFind(chemin);
    // Un élément jamais lu ni nommé : peut-être un nouveau venu sous un parent retenu.
    if (r == m->reponses.end() && p == m->parents.cend()) {
        memoire_.erase(m);
        return;
    }
    if (r != m->reponses.end())
        m->reponses.erase(r);
    // The parent's answer goes too, because it may depend on its child. If a button in a row
    // signals, the answers of both the button and the row are dropped and those of the other rows
    // stay.
    if (p != m->parents.cend())
        m->reponses.remove(*p);
}

// A hit needs the same names in the same order, since values are matched to names by position, and
// an age of at most fraicheurMs_. The pointer leads into memoire_ and is valid only until that
// changes, which any read of the connection can cause.
const AccessibiliteAtSpi::Retenue* AccessibiliteAtSpi::retenue(const ElementAX& e, const QStringList& noms) {
    const auto m = memoire_.constFind(e.bus);
    if (m == memoire_.cend())
        return nullptr;
    const auto r = m->reponses.constFind(e.chemin);
    if (r == m->reponses.cend() || r->noms != noms || horloge_.elapsed() - r->lue > fraicheurMs_)
        return nullptr;
    return &*r;
}

std::shared_ptr<Questions> AccessibiliteAtSpi::poserLesEnfants(const ElementAX& e) {
    auto q = std::make_shared<Questions>(directe_, delaiMs_, e);
    // Uses the same key as poser(), so the reply is read the same way whichever of the two sent
    // the question.
    q->poser(QStringLiteral("enfants"), ACCESSIBLE, QStringLiteral("GetChildren"));
    return q;
}

// Stores an answer under four conditions: signals are registered, the registration had time to
// take effect before the questions left, no signal has come from this application since, and the
// element answered. If the counter was 7 when asking and is 8 now, the answer is dropped, though
// the caller still receives it.
void AccessibiliteAtSpi::retenir(const ElementAX& e, const QStringList& noms, const ReponseAX& r, const Pose& pose) {
    // Rien avant que les applications aient vu l'inscription, ni ce qu'une annonce a pu changer depuis les questions.
    if (inscrit_ < 0 || pose.ms - inscrit_ < MISE_EN_ROUTE_MS || annonces_.value(e.bus) != pose.annonces ||
        r.erreur != CodesAX::succes)
        return;
    // A timeout or a lost bus is a passing condition; storing it would repeat the failure until
    // the answer expired. Other error values are kept as lasting facts about the element.
    for (const ValeurAX& v : r.valeurs)
        if (v.genre == ValeurAX::Genre::erreur && (v.erreur == CodesAX::impossible || v.erreur == CodesAX::desactive))
            return;
    Memoire& m = memoire_[e.bus];
    // Les éléments partis ne s'amassent pas.
    if (m.reponses.size() >= RETENUES_MAX || m.parents.size() >= 4 * RETENUES_MAX)
        m = {};
    // Dated from when the questions left, not from when the replies were read, so freshness covers
    // the whole age of the data.
    Retenue retenue{noms, r, {}, pose.ms};
    const qsizetype k = noms.indexOf(QLatin1String("AXChildren"));
    if (k >= 0 && k < r.valeurs.size())
        for (const ValeurAX& enfant : r.valeurs[k].liste)
            if (enfant.genre == ValeurAX::Genre::element) {
                retenue.enfants << enfant.element;
                // Paths are unique only within one bus name, and parents is kept per application.
                // A child hosted by another application is therefore listed among the children but
                // gets no parent entry here.
                if (enfant.element.bus == e.bus)
                    m.parents.insert(enfant.element.chemin, e.chemin);
            }
    m.reponses.insert(e.chemin, std::move(retenue));
}

bool AccessibiliteAtSpi::fiable() {
    // Not a passive check: it opens or reopens the connection if needed, and can block while doing
    // so.
    return connecter();
}

std::optional<ElementAX> AccessibiliteAtSpi::application(std::int32_t pid) {
    if (!connecter())
        return std::nullopt;
    // The children of the registry's root are the running accessible applications.
    const ElementAX racine{QStringLiteral("org.a11y.atspi.Registry"),
                           QStringLiteral("/org/a11y/atspi/accessible/root")};
    const Reponse r = appeler(directe_, delaiMs_, racine, ACCESSIBLE, QStringLiteral("GetChildren"));
    if (r.erreur != CodesAX::succes || r.arguments.isEmpty())
        return std::nullopt;
    QDBusConnection c(nom_);
    for (const ElementAX& a : elements(r.arguments.first())) {
        // The bus itself says which process owns a name, so the application's own statement is not
        // needed. A name that has left in the meantime gives an invalid reply and is passed over.
        const QDBusReply<uint> p = c.interface()->servicePid(a.bus);
        if (p.isValid() && static_cast<std::int32_t>(p.value()) == pid)
            return a;
    }
    return std::nullopt;
}

void AccessibiliteAtSpi::precharger(const QList<ElementAX>& elements, const QStringList& noms) {
    if (!connecter())
        return;
    // Des questions posées d'avance et jamais lues ne s'amassent pas.
    if (avance_.size() > 512)
        avance_.clear();
    // Pending signals are applied first, so that the choice below between a full set of questions
    // and a check of the children rests on current retained answers.
    directe_->relever();
    for (const ElementAX& e : elements) {
        const QString cle = e.bus + u'|' + e.chemin;
        if (avance_.contains(cle))
            continue;
        // Taken before sending, so that a signal arriving after this point makes the counter
        // differ when the answer is about to be stored.
        const Pose pose{horloge_.elapsed(), annonces_.value(e.bus)};
        if (const Retenue* r = retenue(e, noms)) {
            // A retained answer without children needs no question, as attributs() returns it
            // directly. With children, one GetChildren is enough to confirm it. In both cases the
            // element is spared the full set.
            if (!r->enfants.isEmpty())
                avance_.insert(cle, {noms, poserLesEnfants(e), pose, true});
        } else {
            avance_.insert(cle, {noms, poser(e, noms), pose});
        }
    }
}

std::shared_ptr<Questions> AccessibiliteAtSpi::poser(const ElementAX& e, const QStringList& noms) {
    // Les attributs d'une application : ses fenêtres et l'interrupteur du bureau.
    const bool estApplication = noms.contains(QLatin1String("AXWindows"));
    auto questions = std::make_shared<Questions>(directe_, delaiMs_, e);
    Questions& q = *questions;
    // Asked whatever the names are: lire() uses it to decide whether the element answers, and
    // apprendre() to decide whether its interfaces can be recorded.
    q.poser(QStringLiteral("role"), ACCESSIBLE, QStringLiteral("GetRole"));
    // Ce qu'un élément n'a pas, appris à sa première lecture, ne se demande plus.
    const auto s = structures_.constFind(e.bus + u'|' + e.chemin);
    const bool connue = s != structures_.cend();
    if (!connue)
        q.poser(QStringLiteral("interfaces"), ACCESSIBLE, QStringLiteral("GetInterfaces"));
    const auto sans = [&](const char* interface) {
        // False for an element not yet known, so the first read asks everything. Afterwards, an
        // element without the Text interface is no longer sent GetText, and its AXValue reads as
        // null.
        return connue && !s->interfaces.contains(QLatin1String(interface));
    };
    for (const QString& nom : noms) {
        const auto propriete = [&](const char* p) {
            q.poser(QString::fromLatin1(p), PROPRIETES, QStringLiteral("Get"), {ACCESSIBLE, QString::fromLatin1(p)});
        };
        if (nom == QLatin1String("AXTitle"))
            propriete("Name");
        else if (nom == QLatin1String("AXDescription"))
            propriete("Description");
        else if (nom == QLatin1String("AXIdentifier") && !(connue && s->sansIdentifiant))
            propriete("AccessibleId");
        else if (nom == QLatin1String("AXValue") && !sans("org.a11y.atspi.Text"))
            q.poser(QStringLiteral("texte"), QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        else if (nom == QLatin1String("AXDOMIdentifier") || nom == QLatin1String("AXDOMClassList"))
            q.poser(QStringLiteral("attributs"), ACCESSIBLE, QStringLiteral("GetAttributes"));
        else if (nom == QLatin1String("AXURL") && !sans("org.a11y.atspi.Document"))
            q.poser(QStringLiteral("url"), QStringLiteral("org.a11y.atspi.Document"),
                    QStringLiteral("GetAttributeValue"), {QStringLiteral("DocURL")});
        else if (nom == QLatin1String("AXChildren") || (estApplication && nom == QLatin1String("AXWindows")))
            q.poser(QStringLiteral("enfants"), ACCESSIBLE, QStringLiteral("GetChildren"));
    }
    return questions;
}

// Looks for an answer in three places: questions sent ahead, a retained answer confirmed by its
// children, then a full set of questions. The result is the same kind of answer either way, one
// value per name or a single error for the element.
ReponseAX AccessibiliteAtSpi::attributs(const ElementAX& e, const QStringList& noms) {
    if (!connecter()) {
        avance_.clear();
        return {CodesAX::desactive, {}};
    }
    const bool estApplication = noms.contains(QLatin1String("AXWindows"));
    // Must come before the counter is copied into pose and before the retained answer is looked
    // up; otherwise a signal already received would be missed.
    directe_->relever();
    std::shared_ptr<Questions> questions, enfants;
    Pose pose{horloge_.elapsed(), annonces_.value(e.bus)};
    const auto avance = avance_.find(e.bus + u'|' + e.chemin);
    if (avance != avance_.end()) {
        // Une réponse plus vieille qu'un délai d'appel ne vaut plus pour une lecture.
        if (avance->noms == noms && horloge_.elapsed() - avance->pose.ms <= delaiMs_) {
            (avance->enfantsSeuls ? enfants : questions) = avance->questions;
            pose = avance->pose;
        }
        // Used once, whether it matched or not. If the names differ or it is too old, dropping it
        // here also abandons its questions.
        avance_.erase(avance);
    }
    // Questions already sent in full are read rather than bypassed, and an application is never
    // answered from memory, nor stored there at the end.
    if (const Retenue* r = estApplication || questions ? nullptr : retenue(e, noms)) {
        if (r->enfants.isEmpty())
            return r->reponse;
        if (!enfants)
            enfants = poserLesEnfants(e);
        const Reponse lus = enfants->reponse(QStringLiteral("enfants"));
        // Pendant l'attente, une annonce a pu l'oublier : il se cherche à nouveau.
        r = retenue(e, noms);
        // The lists are compared in order, so an added, removed or moved child invalidates the
        // answer. Retained children A, B against B, A now means a full read.
        if (r && lus.erreur == CodesAX::succes && elements(lus.arguments.value(0)) == r->enfants)
            return r->reponse;
        if (r)
            memoire_[e.bus].reponses.remove(e.chemin);
        // The earlier mark no longer fits, as the full questions leave only now. Keeping it would
        // make a signal received during the check prevent the new answer from being stored.
        pose = {horloge_.elapsed(), annonces_.value(e.bus)};
    }
    if (!questions)
        questions = poser(e, noms);
    // Reading comes before learning: apprendre() reuses the replies that lire() has already
    // stored, and in general waits only for the interfaces.
    ReponseAX r = lire(noms, *questions);
    apprendre(e, *questions);
    if (!estApplication)
        retenir(e, noms, r, pose);
    return r;
}

void AccessibiliteAtSpi::apprendre(const ElementAX& e, Questions& q) {
    const QString cle = e.bus + u'|' + e.chemin;
    // An element already known is not examined again, so its interfaces count as fixed until the
    // table is emptied. One that did not give its role is left unknown and will be asked
    // everything next time.
    if (structures_.contains(cle) || q.reponse(QStringLiteral("role")).erreur != CodesAX::succes)
        return;
    const Reponse i = q.reponse(QStringLiteral("interfaces"));
    if (i.erreur != CodesAX::succes)
        return;
    // Cleared whole at 16,384 entries, four times 4096. The cost is that living elements are asked
    // about their interfaces once more.
    if (structures_.size() >= 4 * RETENUES_MAX)
        structures_.clear();
    Structure s;
    for (const QVariant& v : i.arguments.value(0).toList())
        s.interfaces << v.toString();
    // L'élément répond, mais pas à son identifiant : sa boîte à outils ne le connaît pas.
    s.sansIdentifiant = q.pose(QStringLiteral("AccessibleId")) &&
                        q.reponse(QStringLiteral("AccessibleId")).erreur == CodesAX::elementInvalide;
    structures_.insert(cle, s);
}

ReponseAX AccessibiliteAtSpi::lire(const QStringList& noms, Questions& q) {
    const bool estApplication = noms.contains(QLatin1String("AXWindows"));
    // La première question dit si l'élément répond.
    const Reponse roleLu = q.reponse(QStringLiteral("role"));
    // A failed role fails the whole answer, with no values, so the caller sees one error and not a
    // list of nulls.
    if (roleLu.erreur != CodesAX::succes)
        return {roleLu.erreur, {}};
    // Keeps "could not be read" apart from "does not have it". A timeout becomes an error value of
    // -25204, while an unknown interface, or a question never asked, becomes null.
    const auto enBande = [](int erreur) {
        return erreur == CodesAX::impossible || erreur == CodesAX::desactive ? ValeurAX::dErreur(erreur) : ValeurAX{};
    };

    std::optional<Reponse> attributsObjet, enfants;
    const auto propriete = [&](const char* nom) -> ValeurAX {
        const Reponse p = q.reponse(QString::fromLatin1(nom));
        if (p.erreur != CodesAX::succes)
            return enBande(p.erreur);
        const QVariant v = deballer(p.arguments.value(0));
        // A property that is not text gives null, not a converted string.
        if (v.typeId() != QMetaType::QString)
            return {};
        return ValeurAX::deTexte(v.toString());
    };
    const auto attributObjet = [&](const char* cle) -> std::optional<QString> {
        // Fetched at the first attribute that needs it and shared with the next. A failed reply
        // and a missing key both give nothing, so the attribute stays null.
        if (!attributsObjet)
            attributsObjet = q.reponse(QStringLiteral("attributs"));
        if (attributsObjet->erreur != CodesAX::succes)
            return std::nullopt;
        const auto m = dictionnaire(attributsObjet->arguments.value(0));
        if (!m.contains(QLatin1String(cle)))
            return std::nullopt;
        return m.value(QLatin1String(cle));
    };
    const auto lesEnfants = [&]() -> QList<ElementAX> {
        if (!enfants)
            enfants = q.reponse(QStringLiteral("enfants"));
        return enfants->erreur == CodesAX::succes ? elements(enfants->arguments.value(0)) : QList<ElementAX>{};
    };
    // The first child that reports the active state is taken. Each window is asked in turn, for at
    // most delaiMs_, and one that fails is skipped so that it does not hide the others.
    const auto fenetreActive = [&]() -> ValeurAX {
        for (const ElementAX& f : lesEnfants()) {
            const Reponse s = appeler(directe_, delaiMs_, f, ACCESSIBLE, QStringLiteral("GetState"));
            if (s.erreur != CodesAX::succes)
                continue;
            const auto bits = etats(s.arguments.value(0));
            // With a first word of 0x102, the test against 2 succeeds; with 0x100 it does not. An
            // empty state list counts as inactive.
            if (!bits.isEmpty() && (bits[0] & (1u << ETAT_ACTIF)))
                return ValeurAX::dElement(f);
        }
        return {};
    };

    ReponseAX r;
    // Each name adds exactly one value, even an unknown one. Callers match values to names by
    // position, and retenir() finds the children the same way.
    for (const QString& nom : noms) {
        ValeurAX v;
        if (nom == QLatin1String("AXRole")) {
            v = ValeurAX::deTexte(role(roleLu.arguments.value(0).toUInt()));
        } else if (nom == QLatin1String("AXTitle")) {
            v = propriete("Name");
        } else if (nom == QLatin1String("AXDescription")) {
            v = propriete("Description");
            // An empty description is treated as none. An empty title, by contrast, stays an empty
            // text.
            if (v.genre == ValeurAX::Genre::texte && v.texte.isEmpty())
                v = {};
        } else if (nom == QLatin1String("AXIdentifier")) {
            v = propriete("AccessibleId");
            if (v.genre == ValeurAX::Genre::texte && v.texte.isEmpty())
                v = {};
        } else if (nom == QLatin1String("AXValue")) {
            const Reponse t = q.reponse(QStringLiteral("texte"));
            v = t.erreur == CodesAX::succes ? ValeurAX::deTexte(t.arguments.value(0).toString()) : enBande(t.erreur);
        } else if (nom == QLatin1String("AXDOMIdentifier")) {
            if (const auto id = attributObjet("id"))
                v = ValeurAX::deTexte(*id);
        } else if (nom == QLatin1String("AXDOMClassList")) {
            if (const auto classes = attributObjet("class")) {
                QList<ValeurAX> l;
                // Repeated spaces produce no empty class: "a  b" gives a and b. An empty attribute
                // gives an empty list, which differs from the null of a missing one.
                for (const QString& c : classes->split(u' ', Qt::SkipEmptyParts))
                    l << ValeurAX::deTexte(c);
                v = ValeurAX::deListe(l);
            }
        } else if (nom == QLatin1String("AXURL")) {
            const Reponse d = q.reponse(QStringLiteral("url"));
            // An empty address in a successful reply also takes the second branch, where success
            // is turned into null.
            if (d.erreur == CodesAX::succes && !d.arguments.value(0).toString().isEmpty())
                v = ValeurAX::dAdresse(d.arguments.value(0).toString());
            else
                v = enBande(d.erreur);
        } else if (nom == QLatin1String("AXChildren") || (estApplication && nom == QLatin1String("AXWindows"))) {
            // The children may already have been read for another name, such as AXMainWindow.
            // Otherwise lesEnfants() reads them below, so enfants is set by the time its error is
            // checked.
            if (enfants && enfants->erreur != CodesAX::succes) {
                v = enBande(enfants->erreur);
            } else {
                QList<ValeurAX> l;
                for (const ElementAX& c : lesEnfants())
                    l << ValeurAX::dElement(c);
                v = enfants->erreur == CodesAX::succes ? ValeurAX::deListe(l) : enBande(enfants->erreur);
            }
        } else if (estApplication &&
                   (nom == QLatin1String("AXMainWindow") || nom == QLatin1String("AXFocusedWindow"))) {
            v = fenetreActive();
        } else if (nom == QLatin1String("AXEnhancedUserInterface")) {
            const auto actif = interfaceActive();
            v = actif ? ValeurAX::deBooleen(*actif) : ValeurAX{};
        } else {
            // A name this reader does not know is an error value, not a null. AXMainWindow and
            // AXFocusedWindow end here too when AXWindows was not requested with them.
            v = ValeurAX::dErreur(CodesAX::echec);
        }
        r.valeurs << v;
    }
    return r;
}

// Asks the session bus, so it works without a connection to the accessibility bus. No reply, or a
// reply that is not a boolean, gives nothing, so that "unknown" is not taken for "off".
std::optional<bool> AccessibiliteAtSpi::interfaceActive() {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    PROPRIETES, QStringLiteral("Get"));
    m.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
    const QDBusMessage r = session_.call(m, QDBus::Block, delaiMs_);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return std::nullopt;
    const QVariant v = deballer(r.arguments().first());
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

bool AccessibiliteAtSpi::activerInterface(bool active) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    PROPRIETES, QStringLiteral("Set"));
    // Set expects a variant as its third argument; a bare boolean would give the message another
    // signature. The result says that the request was accepted and does not read the switch back.
    m.setArguments(
        {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(active))});
    const QDBusMessage r = session_.call(m, QDBus::Block, 2000);
    return r.type() == QDBusMessage::ReplyMessage;
}

}  // namespace Plateforme
