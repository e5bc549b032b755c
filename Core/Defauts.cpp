#include "Defauts.h"
#include "Plateforme/FichierAMoi.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QUtf8StringView>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcReglages, "fr.quorel.assistant.reglages")

namespace {

constexpr auto proprietaireSeul = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Le fichier (0600), et le dossier (0700) quand il est le nôtre, fermés aux
// autres ; un fichier absent est créé vide : QSaveFile garde les droits de
// celui qu'il remplace.
void fermerAuxAutres(const QString& chemin, bool dossierANous) {
    const QString dossier = QFileInfo(chemin).absolutePath();
    QDir().mkpath(dossier);
    if (dossierANous)
        QFile::setPermissions(dossier, proprietaireSeul | QFileDevice::ExeOwner);
    QFile fichier(chemin);
    if (!fichier.exists() && !fichier.open(QIODevice::WriteOnly))
        return;
    fichier.close();
    const auto groupeEtAutres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (fichier.permissions() & groupeEtAutres)
        fichier.setPermissions(proprietaireSeul);
}

// Du texte UTF-8 sans caractère de contrôle (hors tabulation) : ce que QSettings
// écrit, qui échappe les autres mais laisse DEL (U+007F) tel quel.
bool estDuTexte(const QByteArray& ligne) {
    if (!QUtf8StringView(ligne).isValidUtf8())
        return false;
    return std::none_of(ligne.cbegin(), ligne.cend(), [](char c) { return uchar(c) < 0x20 && c != '\t'; });
}

// Les lignes du fichier, finies par LF, CR LF ou CR seul, comme QSettings les lit.
QList<QByteArray> lignesDe(QByteArray octets) {
    octets.replace("\r\n", "\n");
    octets.replace('\r', '\n');
    return octets.split('\n');
}

// Le fichier des réglages ne passe pas 16 Mio.
constexpr qint64 kTailleMaximale = qint64(16) * 1024 * 1024;

}  // namespace

Defauts& Defauts::standard() {
    static Defauts defauts;
    return defauts;
}

namespace {

// Là où QSettings range les réglages de l'utilisateur : "$XDG_CONFIG_HOME"
// (absolu) ou "~/.config", puis "Quorel/Quorel.ini".
QString cheminDesReglages() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/Quorel/Quorel.ini"));
}

}  // namespace

Defauts::Defauts() {
    const QString chemin = cheminDesReglages();
    ecarterAvantDOuvrir(chemin);
    ouvrir(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorel"),
                                       QStringLiteral("Quorel")),
           true);
    if (QDir::cleanPath(reglages_->fileName()) != chemin)
        qCWarning(lcReglages).noquote() << "réglages ouverts ailleurs que prévu, sans examen préalable :"
                                        << reglages_->fileName();
}

void Defauts::ecarterAvantDOuvrir(const QString& chemin) {
    // QSettings lit son fichier dès sa construction : une FIFO à sa place le
    // figerait, un fichier énorme le ferait tenir en mémoire. Ce qui n'est pas
    // un fichier ordinaire de taille bornée est mis de côté avant.
    if (FichierAMoi::lire(chemin, kTailleMaximale).etat != FichierAMoi::Etat::illisible)
        return;
    if (!FichierAMoi::mettreDeCote(chemin))
        QFile::remove(chemin);
    qCWarning(lcReglages).noquote() << "réglages illisibles mis de côté avant d'être ouverts";
    ecarte_ = true;
}

void Defauts::ouvrir(std::unique_ptr<QSettings> reglages, bool dossierANous) {
    fermerAuxAutres(reglages->fileName(), dossierANous);
    reglages_ = std::move(reglages);
}

QString Defauts::chemin() const {
    std::lock_guard garde(verrou_);
    return reglages_->fileName();
}

std::optional<QString> Defauts::verifier() {
    std::lock_guard garde(verrou_);
    const QString chemin = reglages_->fileName();
    const auto lu = FichierAMoi::lire(chemin, kTailleMaximale);
    const QString toutPerdu =
        QStringLiteral("Vos réglages étaient illisibles : ils ont été remis à leur valeur d'origine.");
    // Écarté avant d'être ouvert : rien ne s'en lisait.
    if (std::exchange(ecarte_, false) && lu.etat != FichierAMoi::Etat::illisible)
        return toutPerdu;
    if (lu.etat == FichierAMoi::Etat::absent)
        return std::nullopt;
    // Le fichier que QSettings écrit est du texte : une ligne d'octets nuls
    // ou de binaire vient d'une écriture coupée ou d'un fichier abîmé ; ce
    // qui n'est pas un fichier ordinaire de taille bornée ne se lit pas du tout.
    QByteArray lisibles;
    bool toutSeLit = lu.etat == FichierAMoi::Etat::lu;
    for (const QByteArray& ligne : lignesDe(lu.octets)) {
        if (estDuTexte(ligne))
            lisibles += ligne + '\n';
        else
            toutSeLit = false;
    }
    if (toutSeLit && reglages_->status() != QSettings::FormatError)
        return std::nullopt;
    // Ce qui se lit encore est gardé, l'ancien fichier mis de côté.
    reglages_.reset();
    const auto misDeCote = FichierAMoi::mettreDeCote(chemin);
    if (!misDeCote)
        QFile::remove(chemin);
    const QString cote = misDeCote.value_or(QString());
    QList<std::pair<QString, QVariant>> lus;
    {
        const QString brouillon = chemin + QStringLiteral(".lisible");
        QFile f(brouillon);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.setPermissions(proprietaireSeul);
            f.write(lisibles);
            f.close();
            const QSettings anciens(brouillon, QSettings::IniFormat);
            for (const QString& cle : anciens.allKeys())
                lus.append({cle, anciens.value(cle)});
        }
        QFile::remove(brouillon);
    }
    fermerAuxAutres(chemin, false);
    auto neufs = std::make_unique<QSettings>(chemin, QSettings::IniFormat);
    for (const auto& [cle, valeur] : lus)
        neufs->setValue(cle, valeur);
    neufs->sync();
    reglages_ = std::move(neufs);
    const QString ligne =
        lus.isEmpty() ? toutPerdu
                      : QStringLiteral(
                            "Une partie de vos réglages était illisible : elle a été remise à sa valeur d'origine, "
                            "le reste est gardé.");
    qCWarning(lcReglages).noquote() << "réglages illisibles :" << lus.size() << "clé(s) gardée(s), l'ancien fichier"
                                    << "mis de côté sous" << QFileInfo(cote).fileName();
    return ligne;
}

std::optional<QVariant> Defauts::valeur(const QString& cle) const {
    std::lock_guard garde(verrou_);
    if (!reglages_->contains(cle))
        return std::nullopt;
    return reglages_->value(cle);
}

bool Defauts::booleen(const QString& cle, bool siAbsent) const {
    const auto v = valeur(cle);
    return v ? v->toBool() : siAbsent;
}

std::optional<QString> Defauts::texte(const QString& cle) const {
    const auto v = valeur(cle);
    if (!v)
        return std::nullopt;
    return v->toString();
}

void Defauts::ecrire(const QString& cle, const QVariant& valeur) {
    std::lock_guard garde(verrou_);
    reglages_->setValue(cle, valeur);
}

void Defauts::supprimer(const QString& cle) {
    std::lock_guard garde(verrou_);
    reglages_->remove(cle);
}

void Defauts::utiliserFichier(const QString& chemin) {
    std::lock_guard garde(verrou_);
    ecarte_ = false;
    // L'ancien fichier fermé d'abord, comme à un nouveau lancement.
    reglages_.reset();
    ecarterAvantDOuvrir(chemin);
    ouvrir(std::make_unique<QSettings>(chemin, QSettings::IniFormat), false);
}
