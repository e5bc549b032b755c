#include "DemarrageAutomatique.h"

#include "Plateforme/FichierAMoi.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringDecoder>

Q_LOGGING_CATEGORY(journalDemarrage, "fr.quorel.assistant.demarrage")

namespace Plateforme {

namespace {
DemarrageAutomatique*& demarrageInstalle() {
    static DemarrageAutomatique* d = nullptr;
    return d;
}

// Une valeur de clé "Exec" : le chemin entre guillemets, ses caractères
// réservés protégés pour qu'il reste un seul argument, puis chaque barre
// oblique inverse doublée, comme toute valeur texte d'une entrée de bureau.
// Rien quand le chemin porte un caractère de contrôle (un saut de ligne
// ouvrirait une autre clé).
std::optional<QString> argumentExec(const QString& chemin) {
    QString protege;
    for (const QChar c : chemin) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            protege += u'\\';
        if (c == u'%')
            protege += u'%';
        protege += c;
    }
    protege.replace(u"\\"_qs, u"\\\\"_qs);
    return u'"' + protege + u'"';
}
// L'entrée se lit strictement : du texte UTF-8 dont le premier groupe est
// "[Desktop Entry]", de type Application, avec une commande ; cachée ou
// éteinte, elle est éteinte. Tout autre contenu (tronqué, abîmé) est illisible.
enum class Entree { active, eteinte, illisible };

Entree lireEntree(const QByteArray& octets) {
    if (octets.contains('\0'))
        return Entree::illisible;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8(octets);
    if (utf8.hasError())
        return Entree::illisible;
    bool groupe = false, application = false, commande = false, eteinte = false;
    for (QString ligne : texte.split(u'\n')) {
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        if (ligne.startsWith(u'[')) {
            if (groupe)
                break;
            if (ligne != u"[Desktop Entry]")
                return Entree::illisible;
            groupe = true;
            continue;
        }
        if (!groupe)
            return Entree::illisible;
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal <= 0)
            return Entree::illisible;
        const QString cle = ligne.left(egal).trimmed();
        const QString valeur = ligne.mid(egal + 1).trimmed();
        if (cle == u"Type")
            application = valeur == u"Application";
        else if (cle == u"Exec")
            commande = !valeur.isEmpty();
        else if ((cle == u"Hidden" && valeur == u"true") || (cle == u"X-GNOME-Autostart-enabled" && valeur == u"false"))
            eteinte = true;
    }
    if (!groupe || !application || !commande)
        return Entree::illisible;
    return eteinte ? Entree::eteinte : Entree::active;
}
}  // namespace

DemarrageAutomatique& DemarrageAutomatique::courant() {
    static DemarrageAutomatiqueDouble rien;
    return demarrageInstalle() ? *demarrageInstalle() : static_cast<DemarrageAutomatique&>(rien);
}

void DemarrageAutomatique::installer(DemarrageAutomatique* demarrage) {
    demarrageInstalle() = demarrage;
}

DemarrageAutomatiqueXdg::DemarrageAutomatiqueXdg(QString programme, QString dossier)
    : programme_(std::move(programme)), dossier_(std::move(dossier)) {
    if (dossier_.isEmpty())
        dossier_ = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                       .filePath(QStringLiteral("autostart"));
}

QString DemarrageAutomatiqueXdg::chemin() const {
    return QDir(dossier_).filePath(nomDuFichier);
}

bool DemarrageAutomatiqueXdg::actif() const {
    const QString entree = chemin();
    const auto lu = FichierAMoi::lire(entree, 64 * 1024);
    if (lu.etat == FichierAMoi::Etat::absent)
        return false;
    const Entree etat = lu.etat == FichierAMoi::Etat::lu ? lireEntree(lu.octets) : Entree::illisible;
    if (etat != Entree::illisible)
        return etat == Entree::active;
    // Illisible, elle est mise de côté comme nos autres fichiers : éteinte, et
    // récrite au prochain réglage.
    const auto misDeCote = FichierAMoi::mettreDeCote(entree);
    if (!misDeCote)
        QFile::remove(entree);
    const QString cote = misDeCote.value_or(QString());
    qCWarning(journalDemarrage).noquote() << "entrée de démarrage automatique illisible, mise de côté sous"
                                          << QFileInfo(cote).fileName() << ": comptée comme éteinte";
    return false;
}

std::optional<QString> DemarrageAutomatiqueXdg::poser(bool actif) {
    if (!actif) {
        if (QFile::exists(chemin()) && !QFile::remove(chemin()))
            return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être retirée.");
        return std::nullopt;
    }
    const auto exec = argumentExec(programme_);
    if (!exec)
        return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être écrite.");
    if (!QDir().mkpath(dossier_))
        return QStringLiteral("Le dossier de démarrage automatique n'a pas pu être créé.");
    QSaveFile fichier(chemin());
    if (!fichier.open(QIODevice::WriteOnly))
        return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être écrite.");
    // La session de l'utilisateur la lit sous son propre compte : rien de plus que lui.
    fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString texte = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quorel\nExec=") + *exec +
                          QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    fichier.write(texte.toUtf8());
    if (!fichier.commit())
        return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être écrite.");
    return std::nullopt;
}

std::optional<QString> DemarrageAutomatiqueDouble::poser(bool actif) {
    if (refus)
        return refus;
    actif_ = actif;
    return std::nullopt;
}

}  // namespace Plateforme
