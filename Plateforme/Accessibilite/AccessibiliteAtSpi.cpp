#include "AccessibiliteAtSpi.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QHash>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>

namespace Plateforme {

namespace {

const QString ACCESSIBLE = QStringLiteral("org.a11y.atspi.Accessible");
const QString PROPRIETES = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr quint32 ETAT_ACTIF = 1;

QAtomicInt numero;

struct Reponse {
    int erreur = CodesAX::succes;
    QList<QVariant> arguments;
};

QList<ElementAX> elements(const QVariant& v) {
    QList<ElementAX> l;
    if (!v.canConvert<QDBusArgument>())
        return l;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString bus;
        QDBusObjectPath chemin;
        arg.beginStructure();
        arg >> bus >> chemin;
        arg.endStructure();
        l << ElementAX{bus, chemin.path()};
    }
    arg.endArray();
    return l;
}

QMap<QString, QString> dictionnaire(const QVariant& v) {
    QMap<QString, QString> m;
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> m;
    return m;
}

QList<quint32> etats(const QVariant& v) {
    QList<quint32> l;
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> l;
    return l;
}

QVariant deballer(QVariant v) {
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

}  // namespace

AccessibiliteAtSpi::AccessibiliteAtSpi(QDBusConnection session, int delaiMs)
    : session_(std::move(session)),
      delaiMs_(delaiMs),
      nom_(QStringLiteral("fr.quorel.lecteur.atspi-%1").arg(numero.fetchAndAddRelaxed(1))) {
    horloge_.start();
}

AccessibiliteAtSpi::~AccessibiliteAtSpi() {
    if (connecte_)
        QDBusConnection::disconnectFromBus(nom_);
}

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

bool AccessibiliteAtSpi::connecter() {
    if (connecte_ && QDBusConnection(nom_).isConnected())
        return true;
    if (connecte_)
        QDBusConnection::disconnectFromBus(nom_);
    connecte_ = false;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage r = session_.call(m, QDBus::Block, 2000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return false;
    const QDBusConnection c = QDBusConnection::connectToBus(r.arguments().first().toString(), nom_);
    connecte_ = true;
    return c.isConnected();
}

bool AccessibiliteAtSpi::fiable() {
    return connecter();
}

// Les questions sur un élément partent ensemble, puis chaque réponse s'attend
// au plus le délai d'un appel : un aller-retour par élément, non un par attribut.
class Questions {
public:
    Questions(const QString& nomConnexion, int delaiMs, const ElementAX& e)
        : c_(nomConnexion), delaiMs_(delaiMs), e_(e) {}
    void poser(const QString& cle, const QString& interface, const QString& methode,
               const QList<QVariant>& arguments = {}) {
        if (!c_.isConnected() || attentes_.contains(cle))
            return;
        QDBusMessage m = QDBusMessage::createMethodCall(e_.bus, e_.chemin, interface, methode);
        m.setArguments(arguments);
        attentes_.insert(cle, c_.asyncCall(m, delaiMs_));
    }
    Reponse reponse(const QString& cle) {
        if (!c_.isConnected())
            return {CodesAX::desactive, {}};
        auto it = attentes_.find(cle);
        if (it == attentes_.end())
            return {CodesAX::echec, {}};
        it->waitForFinished();
        const QDBusMessage r = it->reply();
        if (r.type() == QDBusMessage::ErrorMessage)
            return {AccessibiliteAtSpi::code(r.errorName()), {}};
        if (r.type() != QDBusMessage::ReplyMessage)
            return {CodesAX::echec, {}};
        return {CodesAX::succes, r.arguments()};
    }

private:
    QDBusConnection c_;
    int delaiMs_;
    ElementAX e_;
    QHash<QString, QDBusPendingCall> attentes_;
};

namespace {

Reponse appeler(const QString& nomConnexion, int delaiMs, const ElementAX& e, const QString& interface,
                const QString& methode, const QList<QVariant>& arguments = {}) {
    Questions q(nomConnexion, delaiMs, e);
    q.poser(methode, interface, methode, arguments);
    return q.reponse(methode);
}

}  // namespace

std::optional<ElementAX> AccessibiliteAtSpi::application(std::int32_t pid) {
    if (!connecter())
        return std::nullopt;
    const ElementAX racine{QStringLiteral("org.a11y.atspi.Registry"),
                           QStringLiteral("/org/a11y/atspi/accessible/root")};
    const Reponse r = appeler(nom_, delaiMs_, racine, ACCESSIBLE, QStringLiteral("GetChildren"));
    if (r.erreur != CodesAX::succes || r.arguments.isEmpty())
        return std::nullopt;
    QDBusConnection c(nom_);
    for (const ElementAX& a : elements(r.arguments.first())) {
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
    for (const ElementAX& e : elements) {
        const QString cle = e.bus + u'|' + e.chemin;
        if (!avance_.contains(cle))
            avance_.insert(cle, {noms, poser(e, noms), horloge_.elapsed()});
    }
}

std::shared_ptr<Questions> AccessibiliteAtSpi::poser(const ElementAX& e, const QStringList& noms) {
    // Les attributs d'une application : ses fenêtres et l'interrupteur du bureau.
    const bool estApplication = noms.contains(QLatin1String("AXWindows"));
    auto questions = std::make_shared<Questions>(nom_, delaiMs_, e);
    Questions& q = *questions;
    q.poser(QStringLiteral("role"), ACCESSIBLE, QStringLiteral("GetRole"));
    for (const QString& nom : noms) {
        const auto propriete = [&](const char* p) {
            q.poser(QString::fromLatin1(p), PROPRIETES, QStringLiteral("Get"), {ACCESSIBLE, QString::fromLatin1(p)});
        };
        if (nom == QLatin1String("AXTitle"))
            propriete("Name");
        else if (nom == QLatin1String("AXDescription"))
            propriete("Description");
        else if (nom == QLatin1String("AXIdentifier"))
            propriete("AccessibleId");
        else if (nom == QLatin1String("AXValue"))
            q.poser(QStringLiteral("texte"), QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        else if (nom == QLatin1String("AXDOMIdentifier") || nom == QLatin1String("AXDOMClassList"))
            q.poser(QStringLiteral("attributs"), ACCESSIBLE, QStringLiteral("GetAttributes"));
        else if (nom == QLatin1String("AXURL"))
            q.poser(QStringLiteral("url"), QStringLiteral("org.a11y.atspi.Document"),
                    QStringLiteral("GetAttributeValue"), {QStringLiteral("DocURL")});
        else if (nom == QLatin1String("AXChildren") || (estApplication && nom == QLatin1String("AXWindows")))
            q.poser(QStringLiteral("enfants"), ACCESSIBLE, QStringLiteral("GetChildren"));
    }
    return questions;
}

ReponseAX AccessibiliteAtSpi::attributs(const ElementAX& e, const QStringList& noms) {
    if (!connecter()) {
        avance_.clear();
        return {CodesAX::desactive, {}};
    }
    std::shared_ptr<Questions> questions;
    const auto avance = avance_.find(e.bus + u'|' + e.chemin);
    if (avance != avance_.end()) {
        // Une réponse plus vieille qu'un délai d'appel ne vaut plus pour une lecture.
        if (avance->noms == noms && horloge_.elapsed() - avance->pose <= delaiMs_)
            questions = avance->questions;
        avance_.erase(avance);
    }
    if (!questions)
        questions = poser(e, noms);
    Questions& q = *questions;
    const bool estApplication = noms.contains(QLatin1String("AXWindows"));
    // La première question dit si l'élément répond.
    const Reponse roleLu = q.reponse(QStringLiteral("role"));
    if (roleLu.erreur != CodesAX::succes)
        return {roleLu.erreur, {}};
    const auto enBande = [](int erreur) {
        return erreur == CodesAX::impossible || erreur == CodesAX::desactive ? ValeurAX::dErreur(erreur) : ValeurAX{};
    };

    std::optional<Reponse> attributsObjet, enfants;
    const auto propriete = [&](const char* nom) -> ValeurAX {
        const Reponse p = q.reponse(QString::fromLatin1(nom));
        if (p.erreur != CodesAX::succes)
            return enBande(p.erreur);
        const QVariant v = deballer(p.arguments.value(0));
        if (v.typeId() != QMetaType::QString)
            return {};
        return ValeurAX::deTexte(v.toString());
    };
    const auto attributObjet = [&](const char* cle) -> std::optional<QString> {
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
    const auto fenetreActive = [&]() -> ValeurAX {
        for (const ElementAX& f : lesEnfants()) {
            const Reponse s = appeler(nom_, delaiMs_, f, ACCESSIBLE, QStringLiteral("GetState"));
            if (s.erreur != CodesAX::succes)
                continue;
            const auto bits = etats(s.arguments.value(0));
            if (!bits.isEmpty() && (bits[0] & (1u << ETAT_ACTIF)))
                return ValeurAX::dElement(f);
        }
        return {};
    };

    ReponseAX r;
    for (const QString& nom : noms) {
        ValeurAX v;
        if (nom == QLatin1String("AXRole")) {
            v = ValeurAX::deTexte(role(roleLu.arguments.value(0).toUInt()));
        } else if (nom == QLatin1String("AXTitle")) {
            v = propriete("Name");
        } else if (nom == QLatin1String("AXDescription")) {
            v = propriete("Description");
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
                for (const QString& c : classes->split(u' ', Qt::SkipEmptyParts))
                    l << ValeurAX::deTexte(c);
                v = ValeurAX::deListe(l);
            }
        } else if (nom == QLatin1String("AXURL")) {
            const Reponse d = q.reponse(QStringLiteral("url"));
            if (d.erreur == CodesAX::succes && !d.arguments.value(0).toString().isEmpty())
                v = ValeurAX::dAdresse(d.arguments.value(0).toString());
            else
                v = enBande(d.erreur);
        } else if (nom == QLatin1String("AXChildren") || (estApplication && nom == QLatin1String("AXWindows"))) {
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
            v = ValeurAX::dErreur(CodesAX::echec);
        }
        r.valeurs << v;
    }
    return r;
}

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
    m.setArguments(
        {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(active))});
    const QDBusMessage r = session_.call(m, QDBus::Block, 2000);
    return r.type() == QDBusMessage::ReplyMessage;
}

}  // namespace Plateforme
