#pragma once
// Le transport de la collaboration d'une note ouverte, sur le fil principal :
// les pouls de présence (toutes les 3 s, 10 s pour un lecteur, seulement
// quand la fenêtre de la page est visible), les blocs déclarés par la page,
// ses opérations envoyées sous le bail, les corps des réponses rendus à la
// page tels quels, ce que disent les réponses des autres, le gel hors ligne
// et la purge de la page. Toutes les attentes passent par l'horloge du programme.

#include "Core/Annulation.h"
#include "Core/Editeur/PageCollab.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/NotesCollab/PoulsCollab.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <coroutine>
#include <memory>

class TransportCollabServi final : public TransportCollab {
    Q_OBJECT
public:
    static constexpr qint64 periodeMs = 3000;
    static constexpr qint64 periodeLecteurMs = 10000;
    static constexpr qint64 rafaleMs = 300;
    static constexpr qint64 delaiDePurgeMs = 15000;
    static constexpr int blocsParPouls = 500;
    static inline const QString horsLigne = QStringLiteral("Hors ligne");

    explicit TransportCollabServi(QObject* parent = nullptr);
    ~TransportCollabServi() override;

    void brancher(BailNote* bail, API* api) override;
    void arreter() override;
    QCoro::Task<> battre();
    void battreBientot() override;
    void reserver(const QString& note, const QList<BlocDeclare>& blocs, const std::optional<QString>& depuis) override;
    void envoyer(const QString& note, qint64 seq, const QByteArray& operations, PageCollab* par) override;
    void conflit(qint64 nombre, qint64 copies) override;
    void terminerLesPurges(bool ok) override;
    QCoro::Task<bool> purger() override;
    PageCollab* page() const override { return page_; }
    void poserPage(PageCollab* page) override { page_ = page; }

    const QList<PresenceDeNote>& presences() const { return presences_; }
    const std::optional<QString>& phrasePresences() const { return phrasePresences_; }
    const QMap<QString, QString>& reservations() const { return reservations_; }
    const QMap<QString, PersonneDeNote>& personnes() const { return personnes_; }
    const std::optional<QString>& titreServeur() const { return titreServeur_; }
    const std::optional<QString>& versionActivite() const { return versionActivite_; }
    const std::optional<QString>& versionCommentaires() const { return versionCommentaires_; }
    const std::optional<QString>& noteSuivie() const { return noteSuivie_; }
    bool estHorsLigne() const { return horsLigne_; }
    qint64 seq() const { return seq_; }

    // Le titre que la page déclare en cours d'édition ici.
    std::optional<QString> titreDeclare;
    // Appelé quand l'état léger d'une réponse diffère du précédent.
    std::function<void()> surEtatLeger;

    // Le texte du message de conflit, selon le nombre de copies gardées.
    static QString texteDeConflit(qint64 copies);

signals:
    void presencesChange();
    void phrasePresencesChange();
    void reservationsChange();
    void personnesChange();
    void titreServeurChange();
    void versionActiviteChange();
    void versionCommentairesChange();

private:
    struct Declaration {
        QString note;
        QList<BlocDeclare> blocs;
        std::optional<QString> depuis;
    };

public:
    struct AttentePurge;

private:
    bool lecteur() const;
    QCoro::Task<> boucle(QPointer<QObject> jeton);
    QCoro::Task<> rafale(QPointer<QObject> jeton);
    QCoro::Task<> unPouls(Declaration d, QPointer<BailNote> bail, QPointer<API> api);
    QCoro::Task<> envoyerLes(QString note, QByteArray corps, QString jeton, QPointer<PageCollab> par);
    QCoro::Task<> limiterLaPurge(qint64 numero);
    void suivre(const QString& note);
    void integrer(const ReponsePouls& r);
    void figerHorsLigne(const QList<BlocDeclare>& blocs);
    void direLEchec(int statut, bool http, const QString& texte, const QString& note, bool annulee);
    void reprendre(qint64 numero, bool ok);

    QPointer<BailNote> bail_;
    QPointer<API> api_;
    QPointer<PageCollab> page_;
    qint64 seq_ = 0;
    std::optional<Declaration> reserve_;
    std::optional<QString> noteSuivie_;
    QSet<QString> accordes_;
    QSet<QString> connus_;
    bool horsLigne_ = false;
    std::optional<EtatLegerDeNote> dernierEtat_;
    bool poulsEnVol_ = false;
    bool poulsARelancer_ = false;
    Annulation::Remplacable boucle_{this};
    bool boucleLancee_ = false;
    Annulation::Remplacable rafale_{this};
    QHash<qint64, std::shared_ptr<AttentePurge>> purges_;
    qint64 prochainePurge_ = 0;
    bool echecDit_ = false;

    QList<PresenceDeNote> presences_;
    std::optional<QString> phrasePresences_;
    QMap<QString, QString> reservations_;
    QMap<QString, PersonneDeNote> personnes_;
    std::optional<QString> titreServeur_;
    std::optional<QString> versionActivite_;
    std::optional<QString> versionCommentaires_;
};
