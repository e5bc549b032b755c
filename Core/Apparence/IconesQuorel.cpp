#include "IconesQuorel.h"

#include "Core/API/API.h"
#include "Core/Issue.h"

#include <QtCore/QRegularExpression>

namespace {

using Json::Valeur;

IconesQuorel::Couche lireCouche(const Valeur& v) {
    if (!v.is_object())
        throw Json::ErreurDecodage("couche : un objet attendu");
    IconesQuorel::Couche c;
    Json::tolerer(v, "d", c.d);
    Json::tolerer(v, "remplissage", c.remplissage);
    Json::tolerer(v, "trait", c.trait);
    Json::tolerer(v, "epaisseur", c.epaisseur);
    Json::tolerer(v, "bouts", c.bouts);
    Json::tolerer(v, "jointures", c.jointures);
    Json::tolerer(v, "pointilles", c.pointilles);
    Json::tolerer(v, "opacite", c.opacite);
    Json::tolerer(v, "multiplier", c.multiplier);
    return c;
}

IconesQuorel::Icone lireIcone(const Valeur& v) {
    if (!v.is_object())
        throw Json::ErreurDecodage("icône : un objet attendu");
    IconesQuorel::Icone i;
    Json::tolerer(v, "cle", i.cle);
    Json::tolerer(v, "libelle", i.libelle);
    Json::tolerer(v, "categorie", i.categorie);
    Json::tolerer(v, "motsCles", i.motsCles);
    if (const auto it = v.find("couches"); it != v.end() && it->is_array()) {
        try {
            for (const auto& e : *it)
                i.couches.push_back(lireCouche(e));
        } catch (const Json::ErreurDecodage&) {
            i.couches.clear();
        }
    }
    return i;
}

}  // namespace

void Json::Codec<IconesQuorel>::encoder(Valeur& v, const IconesQuorel& x) {
    v = Valeur::object();
    Json::encoder(v["boite"], x.boite);
    Json::encoder(v["papier"], x.papier);
    v["tuile"] = {{"marge", x.tuile.marge}, {"rayon", x.tuile.rayon}};
    Json::encoder(v["grain"], x.grain);
    v["categories"] = Valeur::array();
    for (const auto& c : x.categories)
        v["categories"].push_back({{"cle", versUtf8(c.cle)}, {"libelle", versUtf8(c.libelle)}});
    v["icones"] = Valeur::array();
    for (const auto& i : x.icones) {
        Valeur vi = {{"cle", versUtf8(i.cle)},
                     {"libelle", versUtf8(i.libelle)},
                     {"categorie", versUtf8(i.categorie)},
                     {"motsCles", versUtf8(i.motsCles)}};
        vi["couches"] = Valeur::array();
        for (const auto& c : i.couches) {
            Valeur vc = {{"d", versUtf8(c.d)}};
            if (c.remplissage)
                vc["remplissage"] = versUtf8(*c.remplissage);
            if (c.trait)
                vc["trait"] = versUtf8(*c.trait);
            vc["epaisseur"] = c.epaisseur;
            if (c.bouts)
                vc["bouts"] = versUtf8(*c.bouts);
            if (c.jointures)
                vc["jointures"] = versUtf8(*c.jointures);
            Json::encoder(vc["pointilles"], c.pointilles);
            vc["opacite"] = c.opacite;
            vc["multiplier"] = c.multiplier;
            vi["couches"].push_back(std::move(vc));
        }
        v["icones"].push_back(std::move(vi));
    }
}

void Json::Codec<IconesQuorel>::decoder(const Valeur& v, IconesQuorel& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = IconesQuorel{};
    Json::tolerer(v, "boite", x.boite);
    Json::tolerer(v, "papier", x.papier);
    Json::tolerer(v, "grain", x.grain);
    if (const auto t = v.find("tuile"); t != v.end() && t->is_object()) {
        const auto m = t->find("marge");
        const auto r = t->find("rayon");
        if (m != t->end() && r != t->end() && m->is_number() && r->is_number())
            x.tuile = {m->get<double>(), r->get<double>()};
    }
    if (const auto c = v.find("categories"); c != v.end() && c->is_array()) {
        try {
            for (const auto& e : *c) {
                IconesQuorel::Categorie cat;
                if (!e.is_object())
                    throw ErreurDecodage("catégorie");
                const auto cle = e.find("cle");
                const auto lib = e.find("libelle");
                if (cle == e.end() || lib == e.end() || !cle->is_string() || !lib->is_string())
                    throw ErreurDecodage("catégorie");
                cat.cle = depuisUtf8(cle->get_ref<const std::string&>());
                cat.libelle = depuisUtf8(lib->get_ref<const std::string&>());
                x.categories.push_back(cat);
            }
        } catch (const ErreurDecodage&) {
            x.categories.clear();
        }
    }
    if (const auto i = v.find("icones"); i != v.end() && i->is_array()) {
        try {
            for (const auto& e : *i)
                x.icones.push_back(lireIcone(e));
        } catch (const ErreurDecodage&) {
            x.icones.clear();
        }
    }
}

// ---- Règles ----

std::optional<QString> IconesQuorelRegles::cle(const std::optional<QString>& valeur) {
    static const QString prefixe = QStringLiteral("quorel:");
    if (!valeur || !valeur->startsWith(prefixe))
        return std::nullopt;
    const QString reste = valeur->mid(prefixe.size());
    if (reste.isEmpty())
        return std::nullopt;
    for (const QChar c : reste) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-'))
            return std::nullopt;
    }
    return reste;
}

QString IconesQuorelRegles::replier(const QString& texte) {
    const QString d = texte.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.normalized(QString::NormalizationForm_C).toLower();
}

QList<IconesQuorel::Icone> IconesQuorelRegles::filtrer(const IconesQuorel& icones, const QString& recherche) {
    static const QRegularExpression blancs(QStringLiteral(R"(\s+)"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList mots = replier(recherche).split(blancs, Qt::SkipEmptyParts);
    if (mots.isEmpty())
        return icones.icones;
    QHash<QString, QString> libelles;
    for (const auto& c : icones.categories)
        if (!libelles.contains(c.cle))
            libelles.insert(c.cle, c.libelle);
    QList<IconesQuorel::Icone> r;
    for (const auto& i : icones.icones) {
        const QString texte = replier(i.libelle + u' ' + i.motsCles + u' ' + libelles.value(i.categorie));
        bool garde = true;
        for (const auto& m : mots)
            if (!texte.contains(m)) {
                garde = false;
                break;
            }
        if (garde)
            r.push_back(i);
    }
    return r;
}

// ---- Magasin ----

MagasinIconesQuorel& MagasinIconesQuorel::partage() {
    static MagasinIconesQuorel* m = new MagasinIconesQuorel;  // vit autant que le processus
    return *m;
}

void MagasinIconesQuorel::utiliser(API* api) {
    api_ = api;
}

void MagasinIconesQuorel::oublier() {
    ++epoque_;
    icones_.reset();
    parCle_.clear();
    grain_ = {};
    enCours_ = false;
}

namespace {

QCoro::Task<> chargerCatalogue(MagasinIconesQuorel* magasin, API* api,
                               std::function<void(std::optional<IconesQuorel>)> fin) {
    auto lu = co_await essayer(api->get<IconesQuorel>(magasin, QStringLiteral("/api/assistant/icones-quorel")));
    fin(lu ? std::optional<IconesQuorel>(std::move(*lu)) : std::nullopt);
}

}  // namespace

void MagasinIconesQuorel::charger() {
    if (icones_ || enCours_)
        return;
    API* api = api_ ? api_ : API::courante();
    if (!api)
        return;
    enCours_ = true;
    const int epoque = epoque_;
    chargerCatalogue(this, api, [this, epoque](std::optional<IconesQuorel> lu) {
        if (epoque != epoque_)
            return;
        enCours_ = false;
        if (lu)
            adopter(std::move(*lu));
    });
}

void MagasinIconesQuorel::adopter(IconesQuorel catalogue) {
    parCle_.clear();
    for (const auto& i : catalogue.icones)
        if (!parCle_.contains(i.cle))
            parCle_.insert(i.cle, i);
    grain_ = {};
    if (const qsizetype virgule = catalogue.grain.indexOf(u','); virgule >= 0) {
        const auto b64 = QByteArray::fromBase64Encoding(catalogue.grain.mid(virgule + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
        if (b64)
            grain_ = QImage::fromData(*b64);
    }
    icones_ = std::move(catalogue);
    emit iconesChangees();
}

std::optional<IconesQuorel::Icone> MagasinIconesQuorel::icone(const std::optional<QString>& valeur) const {
    const auto c = IconesQuorelRegles::cle(valeur);
    if (!c)
        return std::nullopt;
    const auto it = parCle_.constFind(*c);
    if (it == parCle_.cend())
        return std::nullopt;
    return *it;
}
