/*
 * Holds the fixed list of daily tips and an index that walks through it in a ring. All builds the
 * list once, on its first call. The constructor picks the start, and Next and Previous move index_
 * with wraparound before returning Current.
 */
#include "maintenance/TTips.h"

#include <QRandomGenerator>

const QStringList& TTips::All() {
    // A function-local static is built on first use and shared by every TTips object.
    static const QStringList tips = {
        QStringLiteral("在借阅窗口输入读者编号后按回车，即可调出读者的姓名、类别、押金和照片。"),
        QStringLiteral("读者编号也可以输入姓名拼音的首字母，例如“张三”可输入 zs。"),
        QStringLiteral("借书时先扫描图书条码，找不到编号时系统会再按 ISBN 查找。"),
        QStringLiteral("一次借出的所有图书在同一个事务中保存，任何一本失败都不会留下半条记录。"),
        QStringLiteral("读者类别决定可借数量、借期和续借天数，请在“读者类别”中设置。"),
        QStringLiteral("归还超期图书时，系统按天计算超期费，可从押金扣除、现金支付或以后再罚。"),
        QStringLiteral("超期费的每天金额在“系统设置”中修改，图书和期刊可以分别设置。"),
        QStringLiteral("续借会在应还日期上增加读者类别规定的续借天数。"),
        QStringLiteral("丢失或损坏的图书请用“注销”登记，注销时可以同时罚款。"),
        QStringLiteral("注销登记错了？在注销记录中撤销注销，并选择退款方式即可。"),
        QStringLiteral("读者挂失后不能再借书，找回证件后在读者窗口中恢复正常即可。"),
        QStringLiteral("押金充值在“押金充值”窗口办理，充值记录可以随时查询。"),
        QStringLiteral("“借阅记录查询”可以按读者、图书、日期、超期天数等多个条件组合查询。"),
        QStringLiteral("“今日”菜单列出当天的借出、归还、注销、新增和到期记录。"),
        QStringLiteral("借阅排行可以按图书、期刊、读者、部门和读者类别统计。"),
        QStringLiteral("分类统计可以按分类、馆藏地点、装帧、语种、开本等汇总藏书和借阅。"),
        QStringLiteral("在任意列表上单击列标题即可按该列排序，再次单击则反向排序。"),
        QStringLiteral("在列表上单击右键，可以导出到电子表格或网页文件。"),
        QStringLiteral("列表的列宽和列顺序调整好后，可以右键“保存布局”，下次打开仍然保持。"),
        QStringLiteral("不想看到的列，可以在右键菜单的“选择列”中隐藏。"),
        QStringLiteral("每个列表都可以打印，报表样式可以在打印窗口中设计和导入导出。"),
        QStringLiteral("分类目录是一棵树，新增下级分类时编码会自动生成。"),
        QStringLiteral("读者、图书和期刊可以从电子表格成批导入，导入前可以对应各列。"),
        QStringLiteral("读者照片可以从文件读入、从剪贴板粘贴，也可以用摄像头拍摄。"),
        QStringLiteral("操作员的权限按编号分配，没有权限的功能会给出提示。"),
        QStringLiteral("请定期修改自己的登录密码，菜单“文件”中有“修改密码”。"),
        QStringLiteral("在“备份与恢复”中设置备份计划，系统会在退出时自动备份数据库。"),
        QStringLiteral("自动备份可以只保留最近若干份，旧的备份会自动删除。"),
        QStringLiteral("恢复数据库前系统会先检查备份文件，损坏或不相符的文件不会覆盖现有数据。"),
        QStringLiteral("“初始化数据”可以只清除借阅等明细记录，也可以清除全部图书和读者，清除前可先备份。"),
        QStringLiteral("工具菜单里可以加入常用的网址、文档或程序，在“工具菜单设置”中维护。"),
        QStringLiteral("桌面上的图标可以拖动位置，每个操作员的桌面布局分别保存。"),
        QStringLiteral("在任何窗口中按 F1 都可以打开该窗口的帮助。"),
        QStringLiteral("在编辑窗口中可以按回车键跳到下一个输入框。"),
        QStringLiteral("图书馆扩大到多台电脑时，可在连接设置中把数据迁移到 PostgreSQL 服务器。"),
        QStringLiteral("公司信息中的单位名称会出现在打印的报表上。"),
        QStringLiteral("不想每次启动都看到每日一贴？去掉下面“启动时显示每日一贴”的勾选即可。"),
    };
    return tips;
}

TTips::TTips(int start) {
    const int n = int(All().size());
    // A start outside 0..n-1, such as the default -1, is replaced by a random index; bounded(n)
    // returns a value from 0 to n-1.
    index_ = start >= 0 && start < n ? start : int(QRandomGenerator::global()->bounded(n));
}

QString TTips::Current() const {
    return All().at(index_);
}

QString TTips::Next() {
    // From the last index, n-1, Next goes back to 0.
    index_ = (index_ + 1) % int(All().size());
    return Current();
}

QString TTips::Previous() {
    const int n = int(All().size());
    // Adding n before the modulo keeps the result non-negative: from 0 it gives n-1, where (0 - 1)
    // % n would be -1 in C++.
    index_ = (index_ + n - 1) % n;
    return Current();
}
