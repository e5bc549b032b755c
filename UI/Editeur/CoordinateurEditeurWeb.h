#pragma once
// Le pont entre l'éditeur d'une note et sa page web : il n'accepte que les
// messages du cadre principal de l'origine de la page (schéma, hôte et port
// effectif), pose la note, son mode, ses commentaires, ses fichiers et ses
// sous-pages et sa charge de collaboration, sert le curseur, la recherche et
// les allers au titre ou au bloc, rend le rang du titre en vue, transmet au
// transport les messages de la collaboration et lui sert de page
// (`PageCollab`), décide des navigations de la page (les liens s'ouvrent
// dehors, jamais de nouvelle fenêtre, le choix de fichiers) et purge la page
// avant de la quitter.

#include "Core/Editeur/PageCollab.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/VueWeb/VueWeb.h"
#include "UI/Editeur/EditeurNoteWeb.h"
#include "UI/Editeur/VueEditeurWeb.h"

#include <QtCore/QJsonObject>

#include <memory>

class PastillesDesBlocs;

class CoordinateurEditeurWeb final : public EditeurNoteWeb {
    Q_OBJECT
public:
    static constexpr qint64 delaiDeChargementMs = 60000;
    static constexpr qint64 delaiDePurgeMs = 15000;
    static constexpr qint64 delaiDuSurlignageMs = 300;

    CoordinateurEditeurWeb(Plateforme::VueWeb* vue, QObject* parent = nullptr);
    ~CoordinateurEditeurWeb() override;

    void poser(const EntreesEditeurNoteWeb& entrees) override;
    QWidget* widget() override;
    // Une marque postée par le récepteur de la page, derrière ses messages : 1 s au plus.
    QCoro::Task<> rattraper() override;
    static constexpr int delaiDeRattrapageMs = 1000;

    // Règles d'acceptation d'un message : cadre principal, même schéma, même
    // hôte et même port effectif que l'adresse de la page.
    static bool accepte(const Plateforme::MessageDePage& message, const QUrl& adresse);
    static QUrl adresseDeLaPage(const QUrl& base);
    // Un id de bloc qu'on peut passer à la page : 6 à 16 lettres minuscules ou chiffres.
    static bool idDeBlocValide(const QString& id);
    // Le texte JSON d'une entrée de collaboration : un objet JSON relu puis
    // réécrit, sinon rien (nul) ; "acquitter" illisible devient {"echec":{}}.
    static QByteArray corpsPourLaPage(const QString& entree, const QByteArray& corps);

    // Le chemin d'un fichier joint que la page demande d'ouvrir : même schéma,
    // hôte et port que la page, ni requête ni fragment, "/api/files/<id>".
    static std::optional<QString> cheminDeFichier(const QString& url, const QUrl& adresse);
    // Le rang du titre en vue : le dernier quand la zone est défilée jusqu'en
    // bas, sinon le dernier dont le haut est au plus y + 96 ; -1 sans titre.
    static int rangDuTitre(const QVariant& hauts, double y, bool defilee, bool enBas);
    // Une navigation de la page : un lien activé s'ouvre dehors et n'est pas
    // suivi ; le cadre principal ne quitte pas l'origine de `adresse`.
    static bool navigationPermise(const Plateforme::DemandeDeNavigation& demande, const QUrl& adresse);
    // Seuls http, https et mailto sortent, par l'ouvreur de liens du bureau.
    static void ouvrirAuDehors(const QUrl& adresse);

    // Le sélecteur de fichiers qu'un champ de la page ouvre : des fichiers
    // seulement, plusieurs quand la page le dit, images et pièces jointes.
    struct ChoixDeFichiers {
        bool plusieurs = false;
        QStringList types;
        bool operator==(const ChoixDeFichiers&) const = default;
    };
    static ChoixDeFichiers choixPour(const Plateforme::DemandeDeFichiers& demande);
    // La boîte d'ouverture du bureau ; remplacée dans les tests.
    static inline std::function<QStringList(const ChoixDeFichiers&)> selecteurDeFichiers;
    static QStringList ouvrirLeSelecteur(const ChoixDeFichiers& choix);

    // La sonde : la page déjà chargée (prise à la réserve) dit-elle son objet ?
    void demanderSiPrete();

    // Part en purgeant la page ; faux quand elle n'a rien à purger (pas
    // prête, sans collaboration, déjà en partance).
    bool partirEnPurgeant(std::function<void()> fin);
    void debrancher();

    bool prete() const { return prete_; }
    std::optional<qint64> cleCollabPosee() const { return cleCollabPosee_; }
    PageCollab* pageCollab() const;
    VueEditeurWeb* vueEditeur() const { return vueEditeur_; }
    PastillesDesBlocs* pastilles() const { return pastilles_; }

private:
    class Page;

    void recevoir(const Plateforme::MessageDePage& m);
    void fini(const Plateforme::FinDeChargement& fin);
    void devenirPrete(bool collab);
    struct Apparence {
        QString theme;
        bool sombre = false;
        double echelle = 1;
        bool operator==(const Apparence&) const = default;
    };

    Apparence apparenceDe(const EntreesEditeurNoteWeb& e) const;
    // L'aspect de la vue a pu changer : son fond et la page reçoivent le nouveau.
    void suivreLApparence();
    void poserLeFond();
    void poserLaNote(bool apparenceChangee);
    void poserEnPartie();
    void envoyerLesCommentaires(bool force);
    ChargeDeCommentaires commentairesDeLaNote() const;
    std::optional<double> hote() const;
    void allerAuTitre(int titre);
    void chercher(const DemandeRecherche& demande);
    void rapporterLaZone(double y, bool defilee, bool enBas);
    void rapporterLaBande(double haut, double bas);
    void brancherLaVue();
    void poserLaRecherche();
    bool collabVoulue() const;
    bool collabAChanger() const;
    void servirLeCurseur();
    void evaluer(const QString& script);
    void appelerLaPage(const QString& entree, const QByteArray& json, const QString& note);
    void changerDeTransport(TransportCollab* nouveau);
    void terminerLaPartance(bool ok);
    QString modeAnnonce() const;
    void poserEchec(bool echec);

    QPointer<Plateforme::VueWeb> vue_;
    QPointer<VueEditeurWeb> vueEditeur_;
    PastillesDesBlocs* pastilles_ = nullptr;
    std::unique_ptr<Page> page_;
    std::optional<EntreesEditeurNoteWeb> e_;
    QUrl adresse_;
    int derniereReprise_ = 0;
    bool prete_ = false;
    bool aPose_ = false;
    // Les marques de rattrapage demandées, la dernière revenue.
    qint64 rattrapages_ = 0;
    qint64 rattrape_ = 0;
    bool echec_ = false;
    std::optional<QString> dernierPose_;
    std::optional<std::optional<QString>> derniereNotePosee_;
    std::optional<QString> dernierMode_;
    std::optional<Apparence> aPoser_;
    std::optional<QString> dernierPlaceholder_;
    std::optional<bool> derniereLecture_;
    std::optional<std::optional<double>> dernierHote_;
    std::optional<QList<FichierJoint>> derniersFichiers_;
    std::optional<std::pair<std::optional<QList<PageDeNote>>, bool>> dernieresPages_;
    std::optional<ChargeDeCommentaires> derniersCommentaires_;
    std::optional<int> derniereRecherche_;
    std::unique_ptr<Plateforme::Echeance> surlignage_;
    std::optional<bool> pageSaitCollab_;
    std::optional<qint64> cleCollabPosee_;
    std::optional<QString> noteCollab_;
    bool collabDit_ = false;
    QPointer<TransportCollab> transport_;
    int derniereDemandeCurseur_ = 0;
    bool curseurEnAttente_ = false;
    bool curseurDebut_ = false;
    std::optional<QString> derniereEcriture_;
    std::function<void(bool)> enPartance_;
    std::unique_ptr<Plateforme::Echeance> limiteDePurge_;
    std::optional<int> dernierTitre_;
    std::optional<QString> dernierBloc_;
};
