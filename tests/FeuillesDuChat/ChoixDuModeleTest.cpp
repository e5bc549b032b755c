#include "Core/FeuillesDuChat/ChoixDuModele.h"

#include "Core/Apparence/Format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

ChatModel modele(QString id, QString nom) {
    ChatModel m;
    m.id = std::move(id);
    m.name = std::move(nom);
    return m;
}

// Quatre modèles : l'un raisonne, lit les images et a un cache ; les autres
// manquent chacun d'un des trois ; « Économe » porte « gpt » dans son id seul.
Boot demarrage() {
    Boot b;
    ChatModel complet = modele(u"m-complet"_qs, u"Éclair Complet"_qs);
    complet.reasoningEfforts = {u"low"_qs};
    complet.vision = true;
    complet.inputPerMillion = 3;
    complet.cachePerMillion = 0.3;
    ChatModel sansCache = modele(u"m-vision"_qs, u"Vision"_qs);
    sansCache.reasoningEfforts = {u"high"_qs};
    sansCache.vision = true;
    sansCache.inputPerMillion = 0;
    sansCache.cachePerMillion = 0;
    ChatModel econome = modele(u"gpt-econome"_qs, u"Économe"_qs);
    econome.inputPerMillion = 1;
    econome.cachePerMillion = 0;
    ChatModel muet = modele(u"m-muet"_qs, u"Muet"_qs);
    muet.reasoningEfforts = {u"low"_qs};
    muet.inputPerMillion = 2;
    muet.cachePerMillion = 0.5;
    b.models = {complet, sansCache, econome, muet};
    b.defaultModel = u"m-vision"_qs;
    return b;
}

// Les prix passent par le format monétaire, éprouvé à part.
QString eur(double v) {
    return Format::euros(v, 2);
}

QStringList ids(const QList<ChatModel>& l) {
    QStringList s;
    for (const auto& m : l)
        s << m.id;
    return s;
}

}  // namespace

TEST(ChoixDuModele, filtres) {
    struct Cas {
        const char* nom;
        QString recherche;
        bool raisonnement, images, cache;
        QStringList attendu;
    };
    const QList<Cas> cas{
        {"rien", u""_qs, false, false, false, {u"m-complet"_qs, u"m-vision"_qs, u"gpt-econome"_qs, u"m-muet"_qs}},
        {"blancs seuls", u" \t "_qs, false, false, false, {u"m-complet"_qs, u"m-vision"_qs, u"gpt-econome"_qs, u"m-muet"_qs}},
        {"rognée, casse française", u"\t ÉCLAIR "_qs, false, false, false, {u"m-complet"_qs}},
        {"minuscules accentuées", u"éco"_qs, false, false, false, {u"gpt-econome"_qs}},
        {"saut de ligne gardé", u"muet\n"_qs, false, false, false, {}},
        {"l'id n'est pas cherché", u"gpt"_qs, false, false, false, {}},
        {"raisonnement", u""_qs, true, false, false, {u"m-complet"_qs, u"m-vision"_qs, u"m-muet"_qs}},
        {"images", u""_qs, false, true, false, {u"m-complet"_qs, u"m-vision"_qs}},
        // Un prix d'entrée nul : ratio inconnu ; un cache nul : connu.
        {"cache", u""_qs, false, false, true, {u"m-complet"_qs, u"gpt-econome"_qs, u"m-muet"_qs}},
        {"les trois", u""_qs, true, true, true, {u"m-complet"_qs}},
    };
    const Boot b = demarrage();
    for (const Cas& c : cas) {
        ChoixDuModele choix([&b] { return &b; }, std::nullopt, 3);
        choix.apparaitre();
        choix.definirRecherche(c.recherche);
        choix.definirAvecRaisonnement(c.raisonnement);
        choix.definirAvecImages(c.images);
        choix.definirAvecCache(c.cache);
        EXPECT_EQ(ids(choix.filtres()), c.attendu) << c.nom;
        EXPECT_EQ(choix.idsFiltres(), QSet<QString>(c.attendu.begin(), c.attendu.end())) << c.nom;
        // Caché ou non, le modèle par défaut reste en attente.
        ASSERT_TRUE(choix.enAttente()) << c.nom;
        EXPECT_EQ(choix.enAttente()->id, u"m-vision"_qs) << c.nom;
        EXPECT_TRUE(choix.confirmationActive()) << c.nom;
        EXPECT_EQ(choix.titreConfirmation(), u"Utiliser Vision"_qs) << c.nom;
    }
}

TEST(ChoixDuModele, formesDuCache) {
    struct Cas {
        const char* nom;
        std::optional<double> entree, cache;
        QString colonne, court, long_;
    };
    const double infini = std::numeric_limits<double>::infinity();
    const QString aucun = u"aucun : chaque tour repaie tout le contexte au plein tarif"_qs;
    const QList<Cas> cas{
        {"0,3 sur 3", 3.0, 0.3, u"10\u00A0%"_qs, u"cache 10 %"_qs,
         u"le contexte déjà vu est facturé 10 % ("_qs + eur(0.3) + u" par million)"_qs},
        {"cache nul", 2.0, 0.0, u"0\u00A0%"_qs, u"cache 0 %"_qs,
         u"le contexte déjà vu est facturé 0 % ("_qs + eur(0) + u" par million)"_qs},
        {"entrée nulle", 0.0, 0.3, u"aucun"_qs, u"sans cache"_qs, aucun},
        {"cache absent", 3.0, std::nullopt, u"aucun"_qs, u"sans cache"_qs, aucun},
        {"cache négatif", 3.0, -0.1, u"aucun"_qs, u"sans cache"_qs, aucun},
        {"entrée infinie", infini, 0.3, u"aucun"_qs, u"sans cache"_qs, aucun},
        // 0,125 sur 1 : 12,5 arrondi loin de zéro.
        {"demi", 1.0, 0.125, u"13\u00A0%"_qs, u"cache 13 %"_qs,
         u"le contexte déjà vu est facturé 13 % ("_qs + eur(0.125) + u" par million)"_qs},
    };
    for (const Cas& c : cas) {
        ChatModel m = modele(u"x"_qs, u"X"_qs);
        m.inputPerMillion = c.entree;
        m.cachePerMillion = c.cache;
        EXPECT_EQ(TextesDeModele::cache(m), c.colonne) << c.nom;
        EXPECT_EQ(m.libelleCacheCourt(), c.court) << c.nom;
        EXPECT_EQ(m.libelleCacheLong(), c.long_) << c.nom;
    }
}

TEST(ChoixDuModele, contexteResumeEtLibelle) {
    struct Cas {
        const char* nom;
        ChatModel modele;
        QString contexte, resume, libelle;
    };
    auto fait = [](auto regler) {
        ChatModel m = modele(u"x"_qs, u"Nuage"_qs);
        regler(m);
        return m;
    };
    const QList<Cas> cas{
        {"complet", fait([](ChatModel& m) {
             m.contextMax = 200000;
             m.inputPerMillion = 3;
             m.outputPerMillion = 15;
             m.cachePerMillion = 0.3;
             m.reasoningEfforts = {u"low"_qs};
             m.vision = true;
             m.cloud = true;
             m.nonEuLabel = u"hébergé aux États-Unis"_qs;
         }),
         u"200k"_qs, eur(3) + u" / "_qs + eur(15) + u" · 200k · cache 10 %"_qs,
         u"Nuage, Raisonnement, Lit les images, hébergé aux États-Unis, entrée "_qs + eur(3) + u", sortie "_qs + eur(15) +
             u", contexte 200k, le contexte déjà vu est facturé 10 % ("_qs + eur(0.3) + u" par million)"_qs},
        {"1500 et entrée seule", fait([](ChatModel& m) {
             m.contextMax = 1500;
             m.inputPerMillion = 0.15;
             m.cloud = true;
         }),
         u"1k"_qs, u"1k · sans cache"_qs,
         u"Nuage, cloud hors UE, entrée "_qs + eur(0.15) + u", sortie , contexte 1k, "
             u"aucun : chaque tour repaie tout le contexte au plein tarif"_qs},
        {"999", fait([](ChatModel& m) { m.contextMax = 999; }), u"999"_qs, u"999 · sans cache"_qs,
         u"Nuage, entrée , sortie , contexte 999, aucun : chaque tour repaie tout le contexte au plein tarif"_qs},
        {"taille nulle", fait([](ChatModel& m) { m.contextMax = 0; }), u""_qs, u"sans cache"_qs,
         u"Nuage, entrée , sortie , aucun : chaque tour repaie tout le contexte au plein tarif"_qs},
        {"taille absente", fait([](ChatModel&) {}), u""_qs, u"sans cache"_qs,
         u"Nuage, entrée , sortie , aucun : chaque tour repaie tout le contexte au plein tarif"_qs},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(TextesDeModele::contexte(c.modele), c.contexte) << c.nom;
        EXPECT_EQ(TextesDeModele::resume(c.modele), c.resume) << c.nom;
        EXPECT_EQ(TextesDeModele::libelleAccessible(c.modele), c.libelle) << c.nom;
    }
}

TEST(ChoixDuModele, misesEnPageAuxDeuxBordsDuSeuil) {
    const Boot b = demarrage();
    ChoixDuModele choix([&b] { return &b; }, std::nullopt, 3);
    choix.definirLargeurListe(459);
    EXPECT_FALSE(choix.colonnes());
    EXPECT_FALSE(choix.enteteVisible());
    choix.definirLargeurListe(460);
    EXPECT_TRUE(choix.colonnes());
    EXPECT_TRUE(choix.enteteVisible());
    // Un demi-point ne fait pas bouger la largeur retenue.
    choix.definirLargeurListe(459.5);
    EXPECT_EQ(choix.largeurListe(), 460);
    // Liste vide : pas d'en-tête, quelle que soit la largeur.
    choix.definirRecherche(u"introuvable"_qs);
    EXPECT_TRUE(choix.colonnes());
    EXPECT_FALSE(choix.enteteVisible());
}

TEST(ChoixDuModele, enAttenteEtConfirmation) {
    Boot avecNiveaux = demarrage();
    avecNiveaux.niveaux = QList<NiveauVue>{{1, u"bas"_qs, u"Bas"_qs, {}, {}}, {3, u"haut"_qs, u"Haut"_qs, {}, {}}};
    avecNiveaux.hebergement = HebergementServi{{}, u"Hébergé en France."_qs};
    const Boot sansNiveaux = demarrage();

    // Le modèle donné est épinglé ; un autre choisi, sans raisonnement, reçoit le niveau.
    {
        ChoixDuModele choix([&] { return &avecNiveaux; }, u"m-muet"_qs, 1);
        choix.apparaitre();
        EXPECT_EQ(choix.choisi(), u"m-muet"_qs);
        EXPECT_EQ(choix.niveauEnAttente(), 1);
        EXPECT_EQ(choix.sousTitre(), u"Hébergé en France. Prix pour un million de jetons."_qs);
        choix.choisir(u"gpt-econome"_qs);
        choix.definirNiveauEnAttente(3);
        EXPECT_EQ(choix.titreConfirmation(), u"Utiliser Économe"_qs);
        // Une seconde apparition garde le choix en cours.
        choix.apparaitre();
        EXPECT_EQ(choix.appliquer(), (ChoixDuModele::Choix{u"gpt-econome"_qs, 3}));
    }
    // Sans niveaux servis, le niveau lié ne change pas.
    {
        ChoixDuModele choix([&] { return &sansNiveaux; }, u"m-muet"_qs, 1);
        choix.apparaitre();
        choix.definirNiveauEnAttente(3);
        EXPECT_EQ(choix.sousTitre(), u"Prix pour un million de jetons."_qs);
        EXPECT_EQ(choix.appliquer(), (ChoixDuModele::Choix{u"m-muet"_qs, std::nullopt}));
    }
    // Un id inconnu ne revient pas au défaut : rien de marqué jusqu'au clic.
    {
        ChoixDuModele choix([&] { return &sansNiveaux; }, u"m-disparu"_qs, 3);
        choix.apparaitre();
        EXPECT_FALSE(choix.enAttente());
        EXPECT_FALSE(choix.confirmationActive());
        EXPECT_EQ(choix.titreConfirmation(), u"Utiliser ce modèle"_qs);
        choix.choisir(u"m-complet"_qs);
        EXPECT_TRUE(choix.confirmationActive());
    }
    // Sans démarrage : aucune liste, confirmation éteinte.
    {
        ChoixDuModele choix([] { return static_cast<const Boot*>(nullptr); }, std::nullopt, 3);
        choix.apparaitre();
        EXPECT_TRUE(choix.filtres().isEmpty());
        EXPECT_TRUE(choix.niveaux().isEmpty());
        EXPECT_FALSE(choix.confirmationActive());
        EXPECT_EQ(choix.titreConfirmation(), u"Utiliser ce modèle"_qs);
    }
}
