#include "Core/Diagnostics/RapportDErreur.h"

#include "Core/API/API.h"
#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>

namespace {

std::optional<DernierEcran>& copieDuLancement() {
    static std::optional<DernierEcran> copie;
    return copie;
}

qint64 pointsDeCode(QStringView s) {
    qint64 n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()))
            ++n;
    return n;
}

}  // namespace

QString PlantageRapportable::identite() const {
    return reference.value_or(QStringLiteral("sans-reference"));
}

namespace MemoireDEcran {

void preparer(Defauts& defauts) {
    copieDuLancement() = lu(defauts.texte(cle));
}

const std::optional<DernierEcran>& auLancement() {
    return copieDuLancement();
}

std::optional<DernierEcran> lu(const std::optional<QString>& texte) {
    if (!texte)
        return std::nullopt;
    const qsizetype barre = texte->indexOf(u'|');
    if (barre < 0)
        return std::nullopt;
    const QString genre = texte->left(barre);
    if (!RapportDErreur::estUnGenre(genre))
        return std::nullopt;
    const QString reste = texte->mid(barre + 1);
    DernierEcran ecran{genre, std::nullopt};
    if (!reste.isEmpty() && RapportDErreur::estUnIdentifiant(reste))
        ecran.id = reste;
    return ecran;
}

void ecrire(Defauts& defauts, const QString& genre, const std::optional<QString>& id) {
    QString texte = genre + u'|';
    if (id && RapportDErreur::estUnIdentifiant(*id))
        texte += *id;
    // Le même écran qu'au lancement précédent : rien à récrire sur le disque.
    if (defauts.texte(cle) != texte)
        defauts.ecrire(cle, texte);
}

void oublier(Defauts& defauts) {
    defauts.supprimer(cle);
    copieDuLancement().reset();
}

}  // namespace MemoireDEcran

namespace RapportDErreur {

bool estUnGenre(const QString& genre) {
    if (genre.isEmpty() || genre.size() > genreMax)
        return false;
    return std::all_of(genre.begin(), genre.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'-'; });
}

QString cheminDeVue(const std::optional<DernierEcran>& ecran) {
    QList<QPair<QString, QString>> items{{QStringLiteral("origine"), QStringLiteral("plantage")}};
    if (ecran && estUnGenre(ecran->genre))
        items.append({QStringLiteral("ecran"), ecran->genre});
    return QStringLiteral("/api/assistant/rapports-erreur") + API::requete(items);
}

bool estUnIdentifiant(const QString& texte) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return uuid.match(texte).hasMatch();
}

QString borner(const QString& texte, qint64 max) {
    if (pointsDeCode(texte) <= max)
        return texte;
    qsizetype fin = 0;
    qint64 total = 0;
    while (fin < texte.size()) {
        const qsizetype suivant = Caracteres::finDuCaractere(texte, fin);
        total += pointsDeCode(QStringView(texte).mid(fin, suivant - fin));
        if (total > max)
            break;
        fin = suivant;
    }
    return texte.left(fin);
}

std::optional<QString> description(const QString& texte) {
    const QStringView rogne = Caracteres::sansBlancsNiFinsDeLigne(texte);
    if (rogne.isEmpty())
        return std::nullopt;
    return rogne.toString();
}

bool peutEnvoyer(const std::optional<QString>& ressource, const std::optional<VueRapportDErreur>& vue, bool enCours) {
    if (!ressource || enCours || !vue)
        return false;
    return std::any_of(vue->ressources.begin(), vue->ressources.end(),
                       [&](const ChoixDeRapport& c) { return c.id == *ressource; });
}

CorpsDeRapportDErreur corps(const PlantageRapportable& plantage, const VueRapportDErreur& vue, const QString& ressource,
                            const std::optional<QString>& frequence, const QString& texte) {
    CorpsDeRapportDErreur c;
    c.genre = ressource;
    for (const auto& r : vue.ressources)
        if (r.id == ressource && r.jointe && plantage.ecran)
            c.id = plantage.ecran->id;
    if (frequence)
        for (const auto& f : vue.frequences)
            if (f.id == *frequence)
                c.frequence = frequence;
    c.description = description(borner(texte, vue.descriptionMax));
    if (plantage.ecran)
        c.ecran = plantage.ecran->genre;
    c.systeme = systeme();
    c.appareil = appareil();
    c.reference = plantage.reference;
    c.survenu = plantage.survenu;
    return c;
}

QString systemePour(const QString& versionDuNoyau) {
    static const QRegularExpression forme(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const auto m = forme.match(versionDuNoyau);
    if (!m.hasMatch())
        return QStringLiteral("Linux");
    QString texte = QStringLiteral("Linux ") + QString::number(m.captured(1).toLongLong()) + u'.' +
                    QString::number(m.captured(2).toLongLong());
    if (const qint64 correctif = m.captured(3).toLongLong(); correctif != 0)
        texte += u'.' + QString::number(correctif);
    return texte;
}

QString systeme() {
    return systemePour(QSysInfo::kernelVersion());
}

std::optional<QString> appareilDepuis(const QByteArray& brut) {
    qsizetype fin = 0;
    while (fin < brut.size() && brut[fin] != '\0' && brut[fin] != '\n')
        ++fin;
    const QString texte = QString::fromUtf8(brut.left(fin)).trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    return texte;
}

std::optional<QString> appareil() {
    // Le nom du produit que le micrologiciel donne, lisible par tout utilisateur.
    QFile f(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return appareilDepuis(f.read(256));
}

}  // namespace RapportDErreur
