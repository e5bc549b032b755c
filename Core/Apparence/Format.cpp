#include "Format.h"

#include "Plateforme/Fuseau.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QTimeZone>

#include <unicode/uchar.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/unum.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

const char* const fr = "fr_FR";

QTimeZone fuseau() {
    return Plateforme::Fuseau::zone();
}

std::u16string enU16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

QString depuisU16(const UChar* s, int32_t n) {
    return QString(reinterpret_cast<const QChar*>(s), n);
}

// ---- Dates ----

// Les formats de date ICU ouverts, un par motif et par fuseau : les ouvrir coûte
// bien plus que formater. Un format ICU ne se partage pas entre fils : chaque
// fil garde les siens.
using FormatIcu = std::unique_ptr<UDateFormat, void (*)(UDateFormat*)>;

UDateFormat* formatOuvert(UDateFormatStyle heure, UDateFormatStyle jour, const QString& motif) {
    thread_local std::map<std::tuple<int, int, QString, QByteArray>, FormatIcu> ouverts;
    const QByteArray id = fuseau().id();
    auto cle = std::make_tuple(int(heure), int(jour), motif, id);
    if (const auto it = ouverts.find(cle); it != ouverts.end())
        return it->second.get();
    UErrorCode e = U_ZERO_ERROR;
    const std::u16string m = enU16(motif);
    const std::u16string z = enU16(QString::fromLatin1(id));
    FormatIcu f(udat_open(heure, jour, fr, z.data(), int32_t(z.size()), motif.isNull() ? nullptr : m.data(),
                          motif.isNull() ? 0 : int32_t(m.size()), &e),
                udat_close);
    if (U_FAILURE(e))
        return nullptr;
    // Quelques motifs fixes par fuseau : une borne contre un fuseau qui changerait sans cesse.
    if (ouverts.size() >= 64)
        ouverts.clear();
    return ouverts.emplace(std::move(cle), std::move(f)).first->second.get();
}

QString formaterAvec(UDateFormat* f, const QDateTime& d) {
    if (!f)
        return {};
    UErrorCode e = U_ZERO_ERROR;
    UChar tampon[128];
    const int32_t n = udat_format(f, UDate(d.toMSecsSinceEpoch()), tampon, 128, nullptr, &e);
    if (U_FAILURE(e))
        return {};
    return depuisU16(tampon, n);
}

// Une date selon un motif ICU, dans le fuseau de l'appareil.
QString formaterDate(const QDateTime& d, const QString& motif) {
    return formaterAvec(formatOuvert(UDAT_PATTERN, UDAT_PATTERN, motif), d);
}

// Le motif local fait d'un gabarit ("d MMM" donne le motif français du jour et du mois).
QString motifCalcule(const QString& gabarit) {
    UErrorCode e = U_ZERO_ERROR;
    std::unique_ptr<UDateTimePatternGenerator, void (*)(UDateTimePatternGenerator*)> g(udatpg_open(fr, &e),
                                                                                       udatpg_close);
    if (U_FAILURE(e))
        return gabarit;
    const std::u16string s = enU16(gabarit);
    UChar tampon[128];
    const int32_t n = udatpg_getBestPattern(g.get(), s.data(), int32_t(s.size()), tampon, 128, &e);
    if (U_FAILURE(e))
        return gabarit;
    return depuisU16(tampon, n);
}

// La langue ne change pas : le générateur d'ICU, coûteux à ouvrir, ne sert qu'une fois par gabarit.
QString motifDuGabarit(const QString& gabarit) {
    thread_local QHash<QString, QString> connus;
    auto it = connus.constFind(gabarit);
    if (it == connus.constEnd())
        it = connus.insert(gabarit, motifCalcule(gabarit));
    return *it;
}

QString heureCourte(const QDateTime& d) {
    return formaterAvec(formatOuvert(UDAT_SHORT, UDAT_NONE, QString()), d);
}

// Jours du calendrier entre le jour de `d` et celui de `reference` (1 : hier).
std::optional<qint64> ecartEnJours(const QDateTime& d, const QDateTime& reference) {
    const QTimeZone z = fuseau();
    const QDate a = d.toTimeZone(z).date();
    const QDate b = reference.toTimeZone(z).date();
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    return a.daysTo(b);
}

// ---- Nombres ----

struct FormatNombre {
    std::unique_ptr<UNumberFormat, void (*)(UNumberFormat*)> f{nullptr, unum_close};
    explicit FormatNombre(UNumberFormatStyle style) {
        UErrorCode e = U_ZERO_ERROR;
        f.reset(unum_open(style, nullptr, 0, fr, nullptr, &e));
        if (U_FAILURE(e))
            f.reset();
        else
            unum_setAttribute(f.get(), UNUM_ROUNDING_MODE, UNUM_ROUND_HALFUP);
    }
    std::optional<QString> formater(double x) const {
        if (!f)
            return std::nullopt;
        UErrorCode e = U_ZERO_ERROR;
        UChar tampon[128];
        const int32_t n = unum_formatDouble(f.get(), x, tampon, 128, nullptr, &e);
        if (U_FAILURE(e))
            return std::nullopt;
        return depuisU16(tampon, n);
    }
};

QString texteBrut(double x) {
    return QString::number(x, 'g', 15);
}

QString nombre(double x, int max, int min) {
    FormatNombre f(UNUM_DECIMAL);
    if (f.f) {
        unum_setAttribute(f.f.get(), UNUM_MIN_FRACTION_DIGITS, min);
        unum_setAttribute(f.f.get(), UNUM_MAX_FRACTION_DIGITS, max);
    }
    return f.formater(x).value_or(texteBrut(x));
}

QString monnaie(double montant, std::optional<int> min, int max) {
    FormatNombre f(UNUM_CURRENCY);
    if (f.f) {
        UErrorCode e = U_ZERO_ERROR;
        const UChar eur[] = {u'E', u'U', u'R', 0};
        unum_setTextAttribute(f.f.get(), UNUM_CURRENCY_CODE, eur, 3, &e);
        if (min)
            unum_setAttribute(f.f.get(), UNUM_MIN_FRACTION_DIGITS, *min);
        unum_setAttribute(f.f.get(), UNUM_MAX_FRACTION_DIGITS, max);
        if (U_FAILURE(e))
            f.f.reset();
    }
    return f.formater(montant).value_or(texteBrut(montant) + QStringLiteral(" €"));
}

// Chiffres groupés par trois avec une espace fine insécable (U+202F).
QString groupe(long long n) {
    const bool negatif = n < 0;
    QString chiffres = QString::number(negatif ? -(unsigned long long)(n) : (unsigned long long)(n));
    QString r;
    const qsizetype l = chiffres.size();
    for (qsizetype i = 0; i < l; ++i) {
        if (i > 0 && (l - i) % 3 == 0)
            r += QChar(0x202F);
        r += chiffres[i];
    }
    return negatif ? u'-' + r : r;
}

QString dixiemes(long long t) {
    QString r = groupe(t / 10);
    if (t % 10 != 0)
        r += u',' + QString::number(std::llabs(t % 10));
    return r;
}

QString premierGraphe(const QString& s) {
    if (s.isEmpty())
        return {};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    const qsizetype fin = f.toNextBoundary();
    return s.left(fin > 0 ? fin : s.size());
}

QString sansEspacesNiTabulations(const QString& s) {
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && (s[debut] == u' ' || s[debut] == u'\t'))
        ++debut;
    while (fin > debut && (s[fin - 1] == u' ' || s[fin - 1] == u'\t'))
        --fin;
    return s.mid(debut, fin - debut);
}

}  // namespace

std::optional<Format::EtatConversation> Format::etatConversation(const QString& brut) {
    if (brut == QStringLiteral("running"))
        return EtatConversation::enCours;
    if (brut == QStringLiteral("failed"))
        return EtatConversation::echec;
    if (brut == QStringLiteral("unread"))
        return EtatConversation::nonLu;
    if (brut == QStringLiteral("idle"))
        return EtatConversation::repos;
    return std::nullopt;
}

QString Format::brut(EtatConversation etat) {
    switch (etat) {
        case EtatConversation::enCours:
            return QStringLiteral("running");
        case EtatConversation::echec:
            return QStringLiteral("failed");
        case EtatConversation::nonLu:
            return QStringLiteral("unread");
        case EtatConversation::repos:
            break;
    }
    return QStringLiteral("idle");
}

QDate Format::aujourdhui() {
    return Plateforme::Horloge::courante().maintenant().toTimeZone(fuseau()).date();
}

std::optional<QDateTime> Format::date(const std::optional<QString>& iso) {
    if (!iso)
        return std::nullopt;
    // Forme Internet, avec ou sans fraction de seconde.
    static const QRegularExpression complet(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(Z|[+-]\d{2}:\d{2})$)"));
    const auto m = complet.match(*iso);
    if (m.hasMatch()) {
        const QDate j(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Les millièmes écrits, les chiffres suivants tronqués (.0049999999 : 4 ms).
        int ms = 0;
        if (m.hasCaptured(7))
            ms = m.captured(7).left(3).leftJustified(3, u'0').toInt();
        const QTime h(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
        if (!j.isValid() || !h.isValid())
            return std::nullopt;
        const QString zone = m.captured(8);
        int decalage = 0;
        if (zone != QStringLiteral("Z")) {
            decalage = (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * 60;
            if (zone[0] == u'-')
                decalage = -decalage;
        }
        return QDateTime(j, h, QTimeZone(decalage)).toUTC();
    }
    static const QRegularExpression jour(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    const auto mj = jour.match(*iso);
    if (mj.hasMatch()) {
        const QDate j(mj.captured(1).toInt(), mj.captured(2).toInt(), mj.captured(3).toInt());
        if (!j.isValid())
            return std::nullopt;
        return j.startOfDay(fuseau()).toUTC();
    }
    return std::nullopt;
}

QString Format::quand(const std::optional<QString>& iso, const QDateTime& maintenant) {
    const auto d = date(iso);
    if (!d)
        return {};
    const auto ecart = ecartEnJours(*d, maintenant);
    if (ecart == 1)
        return QStringLiteral("hier");
    if (ecart && *ecart != 0) {
        const QTimeZone z = fuseau();
        const bool memeAnnee = d->toTimeZone(z).date().year() == maintenant.toTimeZone(z).date().year();
        return formaterDate(*d, motifDuGabarit(memeAnnee ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy")));
    }
    bool jourSeul = iso->size() == 10;
    for (const QChar c : *iso)
        if (!c.isDigit() && c != u'-')
            jourSeul = false;
    if (jourSeul)
        return QStringLiteral("aujourd'hui");
    return heureCourte(*d);
}

QString Format::quandInfobulle(const std::optional<QString>& iso, const QDateTime& maintenant) {
    const auto d = date(iso);
    if (!d)
        return {};
    const auto ecart = ecartEnJours(*d, maintenant);
    if (ecart && *ecart > 1)
        return formaterDate(*d, QStringLiteral("d MMMM yyyy"));
    return (ecart == 1 ? QStringLiteral("Hier") : QStringLiteral("Aujourd'hui")) + QStringLiteral(" à ") +
           formaterDate(*d, QStringLiteral("HH:mm"));
}

QString Format::jourEnChiffres(const std::optional<QString>& iso) {
    const auto d = date(iso);
    return d ? formaterDate(*d, QStringLiteral("dd/MM/yyyy")) : QString();
}

Format::Section Format::sectionDate(const std::optional<QString>& iso) {
    const auto d = date(iso);
    if (!d)
        return {QStringLiteral("ancien"), QStringLiteral("Plus ancien")};
    const auto ecart = ecartEnJours(*d, Plateforme::Horloge::courante().maintenant());
    if (!ecart || *ecart <= 0)
        return {QStringLiteral("jour-0"), QStringLiteral("Aujourd'hui")};
    if (*ecart == 1)
        return {QStringLiteral("jour-1"), QStringLiteral("Hier")};
    if (*ecart <= 6)
        return {QStringLiteral("semaine"), QStringLiteral("7 derniers jours")};
    if (*ecart <= 29)
        return {QStringLiteral("mois"), QStringLiteral("30 derniers jours")};
    const QDate j = d->toTimeZone(fuseau()).date();
    QString titre = formaterDate(*d, motifDuGabarit(QStringLiteral("MMMM yyyy")));
    if (!titre.isEmpty()) {
        const QString premier = premierGraphe(titre);
        titre = QLocale(QLocale::French, QLocale::France).toUpper(premier) + titre.mid(premier.size());
    }
    return {QStringLiteral("m-%1-%2").arg(j.year()).arg(j.month()), titre};
}

QString Format::co2(double g) {
    if (!std::isfinite(g) || g <= 0)
        return QStringLiteral("0 g");
    if (g < 1000)
        return nombre(g, g < 10 ? 2 : 0, 0) + QStringLiteral(" g");
    const double kg = g / 1000;
    if (kg < 1000)
        return nombre(kg, kg < 10 ? 2 : 1, 0) + QStringLiteral(" kg");
    return nombre(kg / 1000, 2, 0) + QStringLiteral(" t");
}

QString Format::km(double k) {
    if (!std::isfinite(k) || k <= 0)
        return QStringLiteral("0 m");
    if (k < 1)
        return nombre(double(std::llround(k * 1000)), 0, 0) + QStringLiteral(" m");
    return nombre(k, k < 10 ? 1 : 0, 0) + QStringLiteral(" km");
}

QString Format::euros(double montant, int decimales) {
    return monnaie(montant, std::nullopt, decimales);
}

QString Format::coutEur(double cout) {
    return monnaie(cout, 2, cout < 0.01 ? 4 : 3);
}

QString Format::attente(double ms) {
    if (!std::isfinite(ms) || ms < 0)
        ms = 0;
    const long long t = (long long)std::floor((ms + 50) / 100);
    if (t <= 599)
        return QStringLiteral("%1,%2 s").arg(t / 10).arg(t % 10);
    const long long s = (long long)std::floor((ms + 500) / 1000);
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString Format::libelleDuChrono(const std::optional<QString>& attenteDuModele, bool reprise) {
    if (attenteDuModele && !attenteDuModele->isEmpty())
        return *attenteDuModele;
    return reprise ? QStringLiteral("· reprise après votre décision…") : QStringLiteral("· en cours…");
}

QString Format::jetons(long long n) {
    if (n < 1000)
        return groupe(n);
    if (n < 1000000) {
        const double k = double(n) / 1000;
        if (k < 100)
            return dixiemes((long long)std::floor(k * 10 + 0.5)) + u'k';
        return groupe((long long)std::floor(k + 0.5)) + u'k';
    }
    return dixiemes((long long)std::floor(double(n) / 1000000 * 10 + 0.5)) + u'M';
}

QString Format::octets(long long n) {
    if (n < 0)
        return QString(QChar(0x2014));
    if (n <= 1023)
        return QString::number(n) + QStringLiteral(" o");
    if (n <= 1048575)
        return QString::number(n / 1024) + QStringLiteral(" ko");
    if (n <= 1073741823)
        return QString::number(n / 1048576) + QStringLiteral(" Mo");
    return nombre(double(n) / 1073741824.0, 1, 1) + QStringLiteral(" Go");
}

QString Format::formatFichier(const QString& format) {
    static const QList<std::pair<QString, QString>> libelles = {
        {QStringLiteral("csv"), QStringLiteral("Fichier CSV")},
        {QStringLiteral("tsv"), QStringLiteral("Fichier TSV")},
        {QStringLiteral("xlsx"), QStringLiteral("Classeur Excel")},
        {QStringLiteral("docx"), QStringLiteral("Document Word")},
        {QStringLiteral("pptx"), QStringLiteral("Présentation PowerPoint")},
        {QStringLiteral("md"), QStringLiteral("Markdown")},
        {QStringLiteral("txt"), QStringLiteral("Texte")},
        {QStringLiteral("json"), QStringLiteral("JSON")},
        {QStringLiteral("html"), QStringLiteral("Page HTML")},
        {QStringLiteral("rtf"), QStringLiteral("Document RTF")},
        {QStringLiteral("js"), QStringLiteral("Script JavaScript")},
        {QStringLiteral("svg"), QStringLiteral("Image SVG")},
    };
    for (const auto& [cle, libelle] : libelles)
        if (cle == format)
            return libelle;
    return format.toUpper();
}

QString Format::initialeProjet(const QString& nom) {
    const QString t = sansEspacesNiTabulations(nom);
    if (t.isEmpty())
        return QStringLiteral("?");
    return QLocale(QLocale::French, QLocale::France).toUpper(premierGraphe(t));
}

bool Format::contientPictogramme(const QString& texte) {
    for (const char32_t c : texte.toUcs4()) {
        if (c == 0x20E3 || (c >= 0x1F1E6 && c <= 0x1F1FF))
            return true;
        if (c > 127 && u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI))
            return true;
    }
    return false;
}

QString Format::glypheProjet(const std::optional<QString>& icone, const QString& nom) {
    const QString t = sansEspacesNiTabulations(icone.value_or(QString()));
    if (!t.isEmpty() && !t.startsWith(QStringLiteral("lucide:")) && contientPictogramme(t))
        return premierGraphe(t);
    return initialeProjet(nom);
}

std::optional<QString> Format::glypheDEnTete(const std::optional<QString>& icone) {
    if (!icone)
        return std::nullopt;
    const QString g = glypheProjet(icone, QString());
    if (g == initialeProjet(QString()))
        return std::nullopt;
    return g;
}

QString Format::fenetre(long long n) {
    if (n < 1)
        return {};
    if (n <= 999)
        return QString::number(n);
    return QString::number(n / 1000) + u'k';
}

QString Format::titreProvisoire(const QString& premierMessage) {
    static const QRegularExpression jeton(
        QStringLiteral(R"((?i)\[\[\s*kb:\s*([A-Za-z0-9._-]+)\s*:\s*([^\]]+?)\s*\]\])"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression blancs(QStringLiteral(R"(\s+)"), QRegularExpression::UseUnicodePropertiesOption);
    QString t = premierMessage;
    t.replace(jeton, QStringLiteral(" "));
    const QString r = t.split(blancs, Qt::SkipEmptyParts).join(u' ');
    if (r.isEmpty())
        return QStringLiteral("Nouvelle conversation");
    const auto scalaires = r.toUcs4();
    if (scalaires.size() > 60)
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalaires.constData()), 60) + QChar(0x2026);
    return r;
}
