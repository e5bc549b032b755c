#pragma once
// Le pont entre l'éditeur d'une note et sa page web : il n'accepte que les
// messages du cadre principal de l'origine de la page (schéma, hôte et port
// effectif), pose la note, son mode et sa charge de collaboration, sert le
// curseur, transmet au transport les messages de la collaboration et lui sert
// de page (`PageCollab`), et purge la page avant de la quitter.

#include "Core/Editeur/PageCollab.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/VueWeb/VueWeb.h"
#include "UI/Editeur/EditeurNoteWeb.h"

#include <QtCore/QJsonObject>

#include <memory>

class CoordinateurEditeurWeb final : public EditeurNoteWeb {
    Q_OBJECT
public:
    static constexpr qint64 delaiDeChargementMs = 60000;
    static constexpr qint64 delaiDePurgeMs = 15000;

    CoordinateurEditeurWeb(Plateforme::VueWeb* vue, QObject* parent = nullptr);
    ~CoordinateurEditeurWeb() override;

    void poser(const EntreesEditeurNoteWeb& entrees) override;
    QWidget* widget() override;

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
    // La sonde : la page déjà chargée (prise à la réserve) dit-elle son objet ?
    void demanderSiPrete();

    // Part en purgeant la page ; faux quand elle n'a rien à purger (pas
    // prête, sans collaboration, déjà en partance).
    bool partirEnPurgeant(std::function<void()> fin);
    void debrancher();

    bool prete() const { return prete_; }
    std::optional<qint64> cleCollabPosee() const { return cleCollabPosee_; }
    PageCollab* pageCollab() const;

private:
    class Page;

    void recevoir(const Plateforme::MessageDePage& m);
    void fini(const Plateforme::FinDeChargement& fin);
    void devenirPrete(bool collab);
    void poserLaNote();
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
    std::unique_ptr<Page> page_;
    std::optional<EntreesEditeurNoteWeb> e_;
    QUrl adresse_;
    int derniereReprise_ = 0;
    bool prete_ = false;
    bool aPose_ = false;
    bool echec_ = false;
    std::optional<QString> dernierPose_;
    std::optional<std::optional<QString>> derniereNotePosee_;
    std::optional<QString> dernierMode_;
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
