/*
 * Reads and writes the catalogs table. The set's fields are bound once in the constructor, and
 * readRow turns the current row into an RCatalog. The static methods each work through a given
 * database: Insert derives a node's code from its parent's inside a transaction, Update changes
 * texts only, and Remove commits only the deletion of a node without children. AddStarterClasses
 * calls Insert for every basic class inside one enclosing transaction, and FindByMark opens a set
 * of its own.
 */
#include "holdings/catalog/TCatalogSet.h"

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"

namespace {

// Path is filled from the query's Path column, which kSelect takes from Name, so every record read
// here has its own name in Path.
RCatalog readRow(TField* id, TField* code, TField* mark, TField* name, TField* note, TField* path,
                 TField* slfId, TField* prtId) {
    RCatalog r;
    r.Id = id->AsInteger();
    r.Code = code->AsString();
    r.Mark = mark->AsString();
    r.Name = name->AsString();
    r.Note = note->AsString();
    r.SlfId = slfId->AsInteger();
    r.PrtId = prtId->AsInteger();
    r.Path = path->AsString();
    return r;
}

const QString kSelect =
    QStringLiteral("select Id, Code, Mark, Name, [Note], SlfId, PrtId, Name as Path from catalogs");

}  // namespace

TCatalogSet::TCatalogSet() {
    id_ = AddField(TFieldKind::Integer, QStringLiteral("Id"), -1, false);
    code_ = AddField(TFieldKind::Text, QStringLiteral("Code"), -1, true, QStringLiteral("编码"));
    mark_ = AddField(TFieldKind::Text, QStringLiteral("Mark"), -1, true, QStringLiteral("编号"));
    name_ = AddField(TFieldKind::Text, QStringLiteral("Name"), -1, true, QStringLiteral("类别"));
    note_ = AddField(TFieldKind::Text, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    path_ = AddField(TFieldKind::Text, QStringLiteral("Path"), 500, true, QStringLiteral("分类"));
    slfId_ = AddField(TFieldKind::Integer, QStringLiteral("SlfId"), -1, false);
    prtId_ = AddField(TFieldKind::Integer, QStringLiteral("PrtId"), -1, false);
}

TCatalogSet::~TCatalogSet() = default;

TDatabase& TCatalogSet::defaultDb() {
    return *gDatabase;
}

void TCatalogSet::OpenAll() {
    OpenSql(kSelect + QStringLiteral(" order by SlfId"));
}

RCatalog TCatalogSet::ReadCurrent() const {
    return readRow(id_, code_, mark_, name_, note_, path_, slfId_, prtId_);
}

namespace {

// Cleans Mark, Name and Note in place through inputrules::CleanTexts, given the table and each
// column with its caption, before any write.
void cleanTexts(RCatalog& r) {
    inputrules::CleanTexts(QStringLiteral("catalogs"),
                           {{QStringLiteral("Mark"), &r.Mark, QStringLiteral("编号"), true},
                            {QStringLiteral("Name"), &r.Name, QStringLiteral("类别")},
                            {QStringLiteral("Note"), &r.Note, QStringLiteral("备注")}});
}

}  // namespace

bool TCatalogSet::Insert(RCatalog& r, TDatabase& db) {
    cleanTexts(r);
    // The keys are read inside the writing transaction; the unique index on SlfId turns a second
    // workstation taking the same number at the same moment into an error instead of a twin.
    TTransaction transaction(db);
    QString parentCode;
    if (r.PrtId != 0) {
        // A top-level node (PrtId 0) has no parent code. Otherwise the parent is looked up by
        // SlfId, and a missing parent ends the insert before any key is taken.
        const QVariant code = db.Value(QStringLiteral("select Code from catalogs where SlfId=:SlfId"),
                                       {DBParam(QStringLiteral("SlfId"), r.PrtId)});
        if (code.isNull()) return false;
        parentCode = code.toString();
    }
    const int id = db.NewKey(QStringLiteral("catalogs"));
    const int slfId = db.NewKey(QStringLiteral("catalogs"), QStringLiteral("SlfId"));
    // Example: parent Code "1." and a new SlfId 5 give "1.5."; at the top level, SlfId 3 gives
    // "3.". So every code starts with the codes of all its ancestors.
    const QString code = QStringLiteral("%1%2.").arg(parentCode).arg(slfId);
    const qint64 n = db.ExecuteSql(
        QStringLiteral("insert into catalogs(Code, Mark, Name, [Note], SlfId, PrtId, Id)values(:Code, "
                       ":Mark, :Name, :Note, :SlfId, :PrtId, :Id)"),
        {DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Mark"), r.Mark),
         DBParam(QStringLiteral("Name"), r.Name), DBParam(QStringLiteral("Note"), r.Note),
         DBParam(QStringLiteral("SlfId"), slfId), DBParam(QStringLiteral("PrtId"), r.PrtId),
         DBParam(QStringLiteral("Id"), id)});
    // Anything but exactly one inserted row returns before Commit, and r keeps its old Id, SlfId
    // and Code.
    if (n != 1) return false;
    transaction.Commit();
    r.Id = id;
    r.SlfId = slfId;
    r.Code = code;
    return true;
}

bool TCatalogSet::Update(const RCatalog& record, TDatabase& db) {
    // The cleaning works on a copy, so the caller's record keeps its texts as given while the row
    // gets the cleaned ones.
    RCatalog r = record;
    cleanTexts(r);
    // Code, SlfId and PrtId are never written here, so Update cannot move a node within the tree.
    return db.ExecuteSql(
               QStringLiteral("update catalogs set Mark=:Mark, Name=:Name, [Note]=:Note where Id=:Id"),
               {DBParam(QStringLiteral("Mark"), r.Mark), DBParam(QStringLiteral("Name"), r.Name),
                DBParam(QStringLiteral("Note"), r.Note), DBParam(QStringLiteral("Id"), r.Id)}) == 1;
}

bool TCatalogSet::Remove(int id, int slfId, TDatabase& db) {
    TTransaction transaction(db);
    // Deletes first and checks for children afterwards, both in the same transaction. Either a
    // missing row (n not 1) or a child with PrtId equal to slfId returns before Commit.
    const qint64 n = db.ExecuteSql(QStringLiteral("delete from catalogs where Id=:Id"),
                                   {DBParam(QStringLiteral("Id"), id)});
    const bool hasChildren = db.Exists(QStringLiteral("select 1 from catalogs where PrtId=:SlfId"),
                                       {DBParam(QStringLiteral("SlfId"), slfId)});
    if (n != 1 || hasChildren) return false;
    transaction.Commit();
    return true;
}

const QList<QPair<QString, QString>>& TCatalogSet::StarterClasses() {
    static const QList<QPair<QString, QString>> classes = {
        {"A", "马克思主义、列宁主义、毛泽东思想、邓小平理论"},
        {"B", "哲学、宗教"},
        {"C", "社会科学总论"},
        {"D", "政治、法律"},
        {"E", "军事"},
        {"F", "经济"},
        {"G", "文化、科学、教育、体育"},
        {"H", "语言、文字"},
        {"I", "文学"},
        {"J", "艺术"},
        {"K", "历史、地理"},
        {"N", "自然科学总论"},
        {"O", "数理科学和化学"},
        {"P", "天文学、地球科学"},
        {"Q", "生物科学"},
        {"R", "医药、卫生"},
        {"S", "农业科学"},
        {"T", "工业技术"},
        {"U", "交通运输"},
        {"V", "航空、航天"},
        {"X", "环境科学、安全科学"},
        {"Z", "综合性图书"},
    };
    return classes;
}

bool TCatalogSet::IsEmpty(TDatabase& db) {
    return !db.Exists(QStringLiteral("select 1 from catalogs"));
}

int TCatalogSet::AddStarterClasses(TDatabase& db) {
    TTransaction transaction(db);
    // Checked inside the transaction: a node added meanwhile by another workstation stops it.
    if (!IsEmpty(db)) return 0;
    // Any failed Insert returns 0 before Commit, so the basic classes go in together or not at
    // all.
    int added = 0;
    for (const auto& [mark, name] : StarterClasses()) {
        // Each class is a top-level node: PrtId stays 0, so Insert gives it the code "<SlfId>.".
        RCatalog r;
        r.Mark = mark;
        r.Name = name;
        if (!Insert(r, db)) return 0;
        ++added;
    }
    transaction.Commit();
    return added;
}

QList<RCatalog> TCatalogSet::FindByMark(const QString& mark, TDatabase& db) {
    TCatalogSet set;
    set.SetDatabase(&db);
    // The trimmed text is compared in upper case on both sides, so " b " finds a node marked "B".
    set.OpenSql(kSelect + QStringLiteral(" where upper(Mark)=upper(:Mark) order by SlfId"),
                {DBParam(QStringLiteral("Mark"), mark.trimmed())});
    QList<RCatalog> out;
    TDataSet* ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << set.ReadCurrent();
    return out;
}
