/*
 * Builds the ten application pages in a tab control sized like the main window's and checks the
 * form contract that other features address by name. A table gives every named control its page,
 * widget class, start text and enclosing group box. Further tests check start states, timers,
 * radio grouping, the tutorial list and the order of the algorithm weight edits. Layout tests then
 * verify that each page fits at the start size without clipping or squeezing, and that growing the
 * window feeds the big lists and text boxes. init() builds a fresh window for every test and data
 * row, so no state carries over.
 */
#include "ranking/AlgorithmPage.h"
#include "shell/AnnouncementPage.h"
#include "lists/BatchQueryPage.h"
#include "shell/ChangeLogPage.h"
#include "shell/HomePage.h"
#include "ranking/RankingPage.h"
#include "shell/SettingsPage.h"
#include "trading/TianTianLoginPage.h"
#include "trading/TonghuashunLoginPage.h"
#include "shell/UsagePage.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <array>
#include <iterator>

using namespace fs::gui;

namespace {

// The tab control's client size in the main window at its 1392 x 719 start size.
constexpr QSize kTabControlSize(1376, 616);
// 400 × 300 more than the start size; bigControlsTakeTheExtraRoom checks where this extra room
// goes.
constexpr QSize kGrownSize(1776, 916);

// Turns a null-terminated UTF-16 literal from the table into a QString.
QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Every control other features address by name: the page it lives on, its
// widget class, its form text (nullptr where the text is free) and the group
// box it sits in.
struct Control {
    // Index of the tab holding the control, in the order init() adds the pages.
    int page;
    // Object name, searched across all pages, so it must be unique in the whole window.
    const char16_t* name;
    // Class name checked with inherits(), so a subclass also passes.
    const char* kind;
    // nullptr skips the text check, while an empty literal requires the text to be empty.
    const char16_t* text;
    // Object name of the nearest enclosing group box, or nullptr when the control sits in none.
    const char16_t* group;
};

// Each entry becomes one data row of controlHasItsNameKindTextAndGroup; the order here only sets
// the row order.
constexpr Control kControls[] = {
    {0, u"透明标签64", "QLabel", nullptr, nullptr},
    {0, u"编辑框_首页_昵称", "QLineEdit", u"财务自由的咸鱼", nullptr},
    {0, u"透明标签68", "QLabel", u"昵称：", nullptr},
    {0, u"按钮_发言", "QPushButton", u"发送", nullptr},
    {0, u"编辑框_首页_发言框", "QLineEdit", u"", nullptr},
    {0, u"图片框4", "QLabel", nullptr, nullptr},
    {0, u"LumoWeb浏览器2", "QFrame", nullptr, nullptr},
    {0, u"透明标签63", "QLabel", u"每日要闻：", nullptr},
    {0, u"编辑框_首页_聊天窗口", "QPlainTextEdit", u"", nullptr},
    {0, u"透明标签_数据数量提示", "QLabel", u"本地数据库所存数据量：", nullptr},
    {0, u"透明标签_数据日期提示1", "QLabel",
     u"注：交易日当天数据，只会在次日显示。本地数据日期，为前一交易日，即为正常。周一前，显示为上周五的日期，"
     u"也为正常。",
     nullptr},
    {0, u"透明标签_数据日期提示", "QLabel", u"本地数据库数据日期为：", nullptr},
    {0, u"透明标签_北京时间", "QLabel", u"北京时间：", nullptr},
    {0, u"透明标签60", "QLabel", nullptr, nullptr},
    {0, u"超级列表框1", "QTableView", nullptr, nullptr},
    {1, u"透明标签71", "QLabel",
     u"市场指数：          (200-400分是均势)\n\n指数是计算平均，不满80个基金，指数失真。", nullptr},
    {1, u"按钮_得分排序_取出暂存", "QPushButton", u"取出暂存", nullptr},
    {1, u"按钮_得分排序_列表暂存", "QPushButton", u"列表暂存", nullptr},
    {1, u"按钮38", "QPushButton", u"预测当日", nullptr},
    {1, u"按钮_我的排序_导出exc", "QPushButton", u"导出Excel", nullptr},
    {1, u"超级列表框2", "QTableView", nullptr, nullptr},
    {1, u"编辑框_列表总数", "QLineEdit", u"20", nullptr},
    {1, u"标签21", "QLabel", u"列表总数：", nullptr},
    {1, u"编辑框_市场指数", "QLineEdit", u"", nullptr},
    {1, u"按钮1", "QPushButton", u"清除无数据", nullptr},
    {1, u"按钮_预测1", "QPushButton", u"显示扩展信息", nullptr},
    {1, u"按钮_写出基金", "QPushButton", u"写出基金列表N个", nullptr},
    {1, u"编辑框_写出基金", "QLineEdit", u"20", nullptr},
    {1, u"按钮_得分排序_编号找基", "QPushButton", u"编号找/加基", nullptr},
    {1, u"编辑框_得分排序_编号找基", "QLineEdit", u"", nullptr},
    {2, u"编辑框_在线公告", "QPlainTextEdit", nullptr, nullptr},
    {3, u"标签27", "QLabel", u"双击下面使用方法，\n打开网页版教程。", nullptr},
    {3, u"超级列表框5", "QTreeWidget", nullptr, nullptr},
    {3, u"编辑框2", "QPlainTextEdit", nullptr, nullptr},
    {4, u"LumoWeb浏览器3", "QFrame", nullptr, nullptr},
    {4, u"标签_登录资料3", "QLabel",
     u"为了安全，您可以在上面扫码登录。以便让软件获取您的持仓。\n\n登录后，稍等几秒，右边框体会出现您持有的基"
     u"金的代码，然后\n\n您点击下面按钮即可。",
     nullptr},
    {4, u"按钮_登录资料_提取基金2", "QPushButton", u"提取已购买的基金", nullptr},
    {4, u"按钮_登录资料_提取基金3", "QPushButton", u"查询您的基金", nullptr},
    {4, u"编辑框_天天基金持仓", "QPlainTextEdit", u"", nullptr},
    {4, u"编辑框_天天基金网页源码", "QPlainTextEdit", u"", nullptr},
    {4, u"编辑框_测试1", "QPlainTextEdit", u"", nullptr},
    {5, u"编辑框1", "QPlainTextEdit", nullptr, nullptr},
    {6, u"分组框14", "QGroupBox", u"买入/卖出的网站", nullptr},
    {6, u"单选框_同花顺", "QRadioButton", u"同花顺", u"分组框14"},
    {6, u"单选框_天天基金", "QRadioButton", u"天天基金", u"分组框14"},
    {6, u"分组框13", "QGroupBox", u"聊天设置", nullptr},
    {6, u"透明标签69", "QLabel", u"刷新间隔：", u"分组框13"},
    {6, u"编辑框_聊天设置_刷新间隔", "QLineEdit", u"", u"分组框13"},
    {6, u"透明标签70", "QLabel", u"获取条数：", u"分组框13"},
    {6, u"编辑框_聊天设置_获取条数", "QLineEdit", u"30", u"分组框13"},
    {6, u"透明标签_获取提示1", "QLabel", u"", nullptr},
    {6, u"编辑框_服务器监控", "QPlainTextEdit", u"", nullptr},
    {6, u"分组框12", "QGroupBox", u"秒变服务器设置", nullptr},
    {6, u"编辑框_定时上传密码", "QLineEdit", u"", u"分组框12"},
    {6, u"按钮36", "QPushButton", u"定时上传", u"分组框12"},
    {6, u"透明标签59", "QLabel", u"上传间隔：", u"分组框12"},
    {6, u"编辑框_上传间隔", "QLineEdit", u"", u"分组框12"},
    {6, u"标签52", "QLabel",
     u"这个是为大家上传数据的选项，用户无需更改。\n\nPindle将这个设置，放进服务器，24小时开机，为大家提供最新"
     u"的数据。",
     u"分组框12"},
    {6, u"透明标签57", "QLabel", u"上传线程：", u"分组框12"},
    {6, u"编辑框_下载线程2", "QLineEdit", u"", u"分组框12"},
    {6, u"选择框_是否下载2", "QCheckBox", u"上传排位记录", u"分组框12"},
    {6, u"分组框11", "QGroupBox", u"客户端设置", nullptr},
    {6, u"选择框_是否下载1", "QCheckBox", u"是否下载1", u"分组框11"},
    {6, u"透明标签58", "QLabel", u"下载线程1：", u"分组框11"},
    {6, u"编辑框_下载线程1", "QLineEdit", u"", u"分组框11"},
    {6, u"分组框9", "QGroupBox", u"屏蔽异常数据基金设置", nullptr},
    {6, u"选择框_假业绩", "QCheckBox", u"是否启动", u"分组框9"},
    {6, u"标签43", "QLabel", u"降为：", u"分组框9"},
    {6, u"标签42", "QLabel", u"超过多少分：", u"分组框9"},
    {6, u"编辑框_展示前几15", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几16", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几17", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几18", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几19", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_假业绩77", "QLineEdit", u"150", u"分组框9"},
    {6, u"编辑框_假业绩66", "QLineEdit", u"100", u"分组框9"},
    {6, u"编辑框_假业绩55", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_假业绩44", "QLineEdit", u"30", u"分组框9"},
    {6, u"编辑框_假业绩33", "QLineEdit", u"25", u"分组框9"},
    {6, u"编辑框_假业绩22", "QLineEdit", u"", u"分组框9"},
    {6, u"编辑框_假业绩11", "QLineEdit", u"", u"分组框9"},
    {6, u"透明标签50", "QLabel", u"展示前几：", u"分组框9"},
    {6, u"透明标签51", "QLabel", u"展示前几：", u"分组框9"},
    {6, u"透明标签52", "QLabel", u"展示前几：", u"分组框9"},
    {6, u"透明标签53", "QLabel", u"展示前几：", u"分组框9"},
    {6, u"透明标签54", "QLabel", u"以下待定：", u"分组框9"},
    {6, u"透明标签55", "QLabel", u"成立以来：", u"分组框9"},
    {6, u"编辑框_假业绩7", "QLineEdit", u"450", u"分组框9"},
    {6, u"编辑框_展示前几10", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几11", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几12", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几13", "QLineEdit", u"50", u"分组框9"},
    {6, u"编辑框_展示前几14", "QLineEdit", u"50", u"分组框9"},
    {6, u"透明标签47", "QLabel", u"半年：", u"分组框9"},
    {6, u"透明标签48", "QLabel", u"一年：", u"分组框9"},
    {6, u"透明标签49", "QLabel", u"三年：", u"分组框9"},
    {6, u"编辑框_假业绩6", "QLineEdit", u"250", u"分组框9"},
    {6, u"编辑框_假业绩5", "QLineEdit", u"180", u"分组框9"},
    {6, u"编辑框_假业绩4", "QLineEdit", u"120", u"分组框9"},
    {6, u"透明标签46", "QLabel", u"季：", u"分组框9"},
    {6, u"编辑框_假业绩3", "QLineEdit", u"70", u"分组框9"},
    {6, u"透明标签45", "QLabel", u"月：", u"分组框9"},
    {6, u"编辑框_假业绩2", "QLineEdit", u"50", u"分组框9"},
    {6, u"标签41", "QLabel", nullptr, u"分组框9"},
    {6, u"透明标签44", "QLabel", u"周：", u"分组框9"},
    {6, u"编辑框_假业绩1", "QLineEdit", u"20", u"分组框9"},
    {6, u"分组框6", "QGroupBox", u"关注度设置", nullptr},
    {6, u"透明标签33", "QLabel", u"展示前几：", u"分组框6"},
    {6, u"编辑框_展示前几", "QLineEdit", u"50", u"分组框6"},
    {6, u"分组框5", "QGroupBox", u"显示扩展信息设置", nullptr},
    {6, u"透明标签61", "QLabel", u"取自互联网，短时间访问，500次以上，容易被封ip，短时间无法使用。",
     u"分组框5"},
    {6, u"单选框_显示扩展信息2", "QRadioButton", u"提示不执行", u"分组框5"},
    {6, u"单选框_显示扩展信息1", "QRadioButton", u"提示后强制进行", u"分组框5"},
    {6, u"透明标签32", "QLabel", u"预测信息数量：", u"分组框5"},
    {6, u"编辑框_预测信息数量", "QLineEdit", u"300", u"分组框5"},
    {6, u"透明标签31", "QLabel", u"额外信息数量：", u"分组框5"},
    {6, u"编辑框_额外信息数量", "QLineEdit", u"100", u"分组框5"},
    {6, u"透明标签21", "QLabel", u"每日榜存档数量：", nullptr},
    {6, u"编辑框_每日榜存档数量", "QLineEdit", u"1000", nullptr},
    {6, u"分组框3", "QGroupBox", u"预测设置", nullptr},
    {6, u"编辑框_买入手续费", "QLineEdit", u"0.15", u"分组框3"},
    {6, u"透明标签56", "QLabel", u"买入手续费：", u"分组框3"},
    {6, u"透明标签19", "QLabel", u"上涨率：", u"分组框3"},
    {6, u"编辑框_上涨率", "QLineEdit", u"0.99", u"分组框3"},
    {6, u"编辑框_基金数量", "QLineEdit", u"99999", nullptr},
    {6, u"透明标签18", "QLabel", u"最高下载基金数量：", nullptr},
    {6, u"编辑框_得分排序数量", "QLineEdit", u"1000", nullptr},
    {6, u"透明标签9", "QLabel", u"得分排序数量：", nullptr},
    {7, u"分组框8", "QGroupBox", u"评级系数", nullptr},
    {7, u"透明标签42", "QLabel", u"展示前几：", u"分组框8"},
    {7, u"编辑框_展示前几1", "QLineEdit", u"50", u"分组框8"},
    {7, u"编辑框_展示前几2", "QLineEdit", u"50", u"分组框8"},
    {7, u"透明标签43", "QLabel", u"展示前几：", u"分组框8"},
    {7, u"编辑框_评级_卖出", "QLineEdit", u"-100", u"分组框8"},
    {7, u"编辑框_评级_减持", "QLineEdit", u"-40", u"分组框8"},
    {7, u"编辑框_评级_中性", "QLineEdit", u"-15", u"分组框8"},
    {7, u"透明标签39", "QLabel", u"中性：", u"分组框8"},
    {7, u"透明标签40", "QLabel", u"减持：", u"分组框8"},
    {7, u"透明标签41", "QLabel", u"卖出：", u"分组框8"},
    {7, u"编辑框_评级_谨慎增持", "QLineEdit", u"-5", u"分组框8"},
    {7, u"透明标签37", "QLabel", u"谨慎增持：", u"分组框8"},
    {7, u"透明标签38", "QLabel", u"增持：", u"分组框8"},
    {7, u"编辑框_评级_增持", "QLineEdit", u"50", u"分组框8"},
    {7, u"编辑框_评级_买入", "QLineEdit", u"100", u"分组框8"},
    {7, u"透明标签36", "QLabel", u"买入：", u"分组框8"},
    {7, u"透明标签35", "QLabel", u"影响力天数：", u"分组框8"},
    {7, u"编辑框_评级_天数", "QLineEdit", u"100", u"分组框8"},
    {7, u"分组框4", "QGroupBox", u"得分算法", nullptr},
    {7, u"透明标签23", "QLabel", u"周系数：", u"分组框4"},
    {7, u"透明标签24", "QLabel", u"月系数：", u"分组框4"},
    {7, u"透明标签25", "QLabel", u"季系数：", u"分组框4"},
    {7, u"透明标签26", "QLabel", u"半年系数：", u"分组框4"},
    {7, u"透明标签27", "QLabel", u"年系数：", u"分组框4"},
    {7, u"透明标签28", "QLabel", u"三年系数：", u"分组框4"},
    {7, u"透明标签29", "QLabel", u"成立系数：", u"分组框4"},
    {7, u"编辑框_成立2", "QLineEdit", u"0.53", u"分组框4"},
    {7, u"编辑框_三年2", "QLineEdit", u"0.5", u"分组框4"},
    {7, u"编辑框_年2", "QLineEdit", u"1.4", u"分组框4"},
    {7, u"编辑框_半年2", "QLineEdit", u"12", u"分组框4"},
    {7, u"编辑框_季2", "QLineEdit", u"25", u"分组框4"},
    {7, u"编辑框_月2", "QLineEdit", u"110", u"分组框4"},
    {7, u"编辑框_周2", "QLineEdit", u"188", u"分组框4"},
    {7, u"透明标签30", "QLabel", u"总分大小系数：", u"分组框4"},
    {7, u"编辑框_总分大小1", "QLineEdit", u"0.15", u"分组框4"},
    {7, u"分组框2", "QGroupBox", u"得分算法", nullptr},
    {7, u"透明标签1", "QLabel", u"周系数：", u"分组框2"},
    {7, u"透明标签2", "QLabel", u"月系数：", u"分组框2"},
    {7, u"透明标签3", "QLabel", u"季系数：", u"分组框2"},
    {7, u"透明标签4", "QLabel", u"半年系数：", u"分组框2"},
    {7, u"透明标签5", "QLabel", u"年系数：", u"分组框2"},
    {7, u"透明标签6", "QLabel", u"三年系数：", u"分组框2"},
    {7, u"透明标签7", "QLabel", u"成立系数：", u"分组框2"},
    {7, u"编辑框_成立", "QLineEdit", u"0.15", u"分组框2"},
    {7, u"编辑框_三年", "QLineEdit", u"0.4", u"分组框2"},
    {7, u"编辑框_年", "QLineEdit", u"1.4", u"分组框2"},
    {7, u"编辑框_半年", "QLineEdit", u"12", u"分组框2"},
    {7, u"编辑框_季", "QLineEdit", u"28", u"分组框2"},
    {7, u"编辑框_月", "QLineEdit", u"88", u"分组框2"},
    {7, u"编辑框_周", "QLineEdit", u"94", u"分组框2"},
    {7, u"透明标签8", "QLabel", u"总分大小系数：", u"分组框2"},
    {7, u"编辑框_总分大小", "QLineEdit", u"0.15", u"分组框2"},
    {7, u"分组框1", "QGroupBox", u"zf算法", nullptr},
    {7, u"透明标签10", "QLabel", u"成立系数：", u"分组框1"},
    {7, u"编辑框_成立1", "QLineEdit", u"0.53", u"分组框1"},
    {7, u"编辑框_三年1", "QLineEdit", u"0.7", u"分组框1"},
    {7, u"透明标签11", "QLabel", u"三年系数：", u"分组框1"},
    {7, u"编辑框_年1", "QLineEdit", u"1.4", u"分组框1"},
    {7, u"透明标签12", "QLabel", u"年系数：", u"分组框1"},
    {7, u"透明标签13", "QLabel", u"半年系数：", u"分组框1"},
    {7, u"编辑框_半年1", "QLineEdit", u"12", u"分组框1"},
    {7, u"编辑框_季1", "QLineEdit", u"28", u"分组框1"},
    {7, u"透明标签14", "QLabel", u"季系数：", u"分组框1"},
    {7, u"透明标签15", "QLabel", u"月系数：", u"分组框1"},
    {7, u"编辑框_月1", "QLineEdit", u"110", u"分组框1"},
    {7, u"编辑框_周1", "QLineEdit", u"188", u"分组框1"},
    {7, u"透明标签16", "QLabel", u"周系数：", u"分组框1"},
    {7, u"透明标签17", "QLabel", u"zf分大小系数：", u"分组框1"},
    {7, u"编辑框_zf分大小", "QLineEdit", u"0.05", u"分组框1"},
    {8, u"LumoWeb浏览器1", "QFrame", nullptr, nullptr},
    {8, u"组合框_卖出密文", "QComboBox", nullptr, nullptr},
    {8, u"按钮5", "QPushButton", u"全选复制", nullptr},
    {8, u"标签13", "QLabel", u"网页源码如下：", nullptr},
    {8, u"编辑框_网页源码", "QPlainTextEdit", u"", nullptr},
    {8, u"标签_同花顺2", "QLabel",
     u"您可以在上面输入账号和密码，点击登录进入。\n\n也可以从下面，记忆账号密码，点击下面的按钮登录("
     u"需要手动填验证码)。",
     nullptr},
    {8, u"按钮4", "QPushButton", u"登录", nullptr},
    {8, u"标签10", "QLabel", u"密码：", nullptr},
    {8, u"编辑框_同花顺_密码", "QLineEdit", u"*", nullptr},
    {8, u"编辑框_同花顺_账号", "QLineEdit", u"", nullptr},
    {8, u"标签9", "QLabel", u"账号：", nullptr},
    {8, u"按钮_同花顺_提取基金1", "QPushButton", u"查询您的基金", nullptr},
    {8, u"标签_同花顺1", "QLabel", u"标签", nullptr},
    {8, u"标签8", "QLabel", u"您的基金如下：", nullptr},
    {8, u"编辑框_同花顺", "QPlainTextEdit", u"", nullptr},
    {8, u"按钮_同花顺_提取基金", "QPushButton", u"提取已购买的基金", nullptr},
    {9, u"按钮26", "QPushButton", u"天天基金买入", nullptr},
    {9, u"按钮_批量查询_清空", "QPushButton", u"← 清空   ", nullptr},
    {9, u"按钮_批量查询_仅去重", "QPushButton", u"仅去重", nullptr},
    {9, u"按钮_批量查询_我的查询", "QPushButton", u"我的查询", nullptr},
    {9, u"标签53", "QLabel", u"只能分析问财页面 F12源码", nullptr},
    {9, u"按钮_批量查询_分析问财", "QPushButton", u"分析右侧网页代码，加入左侧", nullptr},
    {9, u"编辑框_网页2", "QPlainTextEdit", u"", nullptr},
    {9, u"标签6", "QLabel", u"只能分析同花顺个人页面F12源码", nullptr},
    {9, u"按钮2", "QPushButton", u"分析右侧网页代码，加入左侧", nullptr},
    {9, u"按钮_批量查询_清空问财编辑框", "QPushButton", u"清空问财编辑框", nullptr},
    {9, u"编辑框_网页1", "QPlainTextEdit", u"", nullptr},
    {9, u"透明标签22", "QLabel", u"支基金", nullptr},
    {9, u"编辑框_支基金", "QLineEdit", u"", nullptr},
    {9, u"按钮_批量查询_保留前六位并去重", "QPushButton", u"仅保留前6位并去重", nullptr},
    {9, u"按钮_批量查询_读取基金名称", "QPushButton", u"读取基金名称", nullptr},
    {9, u"按钮_批量查询_保存左侧基金代码", "QPushButton", u"保存左侧基金代码", nullptr},
    {9, u"按钮_批量查询_读取自选基金列表", "QPushButton", u"读取自选基金列表", nullptr},
    {9, u"透明标签20", "QLabel", nullptr, nullptr},
    {9, u"按钮_批量查询_收益查询", "QPushButton", u"收益查询", nullptr},
    {9, u"编辑框_批量查询", "QPlainTextEdit", u"", nullptr},
};

// The visible text of a control of any kind; a null string for kinds without one.
QString FormText(const QWidget* widget) {
    // Labels, line edits, plain text boxes, buttons and group boxes each expose their text
    // differently. None of these classes derives from another, so the order of the checks does not
    // matter.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(widget)) {
        return box->toPlainText();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    // Frames, tables, trees and combo boxes end here; their table rows carry nullptr text, so this
    // null string is never compared.
    return {};
}

// Named controls, not the viewports and scroll bars inside lists and text boxes.
bool IsControl(const QWidget* widget) {
    // Unnamed widgets and Qt's own qt_-prefixed internals are not form controls.
    if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))) {
        return false;
    }
    // Anything below a scroll area is skipped, however deep it sits, which drops viewports and
    // scroll bars.
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up) != nullptr) {
            return false;
        }
    }
    return true;
}

// The room a page gets in a tab control of the start size.
QSize PageRoom() {
    // A throwaway tab control with one tab labelled like the first real tab. Showing it and
    // processing events lets the layout give the page its size.
    QTabWidget tabs;
    auto* empty = new QWidget(&tabs); // owned by the tab control
    tabs.addTab(empty, QStringLiteral("基金列表"));
    tabs.resize(kTabControlSize);
    tabs.show();
    QApplication::processEvents();
    // Read before the tab control, and with it the page it owns, is destroyed on return.
    return empty->size();
}

} // namespace

// The ten pages in a tab control of the main window's size, shown offscreen
// inside a window whose layout, like the main window's, will not shrink the
// tab control below what its pages need.
class PagesLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Zero margins give the tab control the window's whole client area, which
        // bigControlsTakeTheExtraRoom confirms before measuring.
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        tabs_ = new QTabWidget(window_.get());
        layout->addWidget(tabs_);
        // This order fixes the page indices used in kControls and the data tables.
        tabs_->addTab(new HomePage(tabs_), QStringLiteral("基金列表"));
        tabs_->addTab(new RankingPage(tabs_), QStringLiteral("【得分排序】"));
        tabs_->addTab(new AnnouncementPage(tabs_), QStringLiteral("在线公告"));
        tabs_->addTab(new UsagePage(tabs_), QStringLiteral("使用说明"));
        tabs_->addTab(new TianTianLoginPage(tabs_), QStringLiteral("天天基金登录"));
        tabs_->addTab(new ChangeLogPage(tabs_), QStringLiteral("更新记录"));
        tabs_->addTab(new SettingsPage(tabs_), QStringLiteral("设置"));
        tabs_->addTab(new AlgorithmPage(tabs_), QStringLiteral("算法"));
        tabs_->addTab(new TonghuashunLoginPage(tabs_), QStringLiteral("同花顺登录"));
        tabs_->addTab(new BatchQueryPage(tabs_), QStringLiteral("批量查询"));
        // The tab control should end up at kTabControlSize. The layout keeps it from shrinking
        // below what the pages need, so a page that needs more enlarges the window.
        window_->resize(kTabControlSize);
        window_->show();
        // Geometry is settled only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() { window_.reset(); }

    void controlHasItsNameKindTextAndGroup_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(std::size(kControls)); ++i) {
            // Rows are named after the control, so a failure names it directly.
            QTest::addRow("%s", qPrintable(Text(kControls[i].name))) << i;
        }
    }

    void controlHasItsNameKindTextAndGroup() {
        QFETCH(int, index);
        const Control& control = kControls[index];
        // Names are looked up across the whole window, so each must be unique there.
        const auto found = tabs_->findChildren<QWidget*>(Text(control.name));
        QCOMPARE(found.size(), 1);
        QWidget* widget = found.front();
        // page() climbs to the tab's own page, and indexOf gives -1 for a control on no page,
        // which fails the comparison.
        QCOMPARE(tabs_->indexOf(page(widget)), control.page);
        // The actual class name is the failure message.
        QVERIFY2(widget->inherits(control.kind), widget->metaObject()->className());
        if (control.text != nullptr) {
            QCOMPARE(FormText(widget), Text(control.text));
        }
        // The climb stops at the first group box, so a nested group reports the inner one.
        QWidget* group = nullptr;
        for (QWidget* up = widget->parentWidget(); up != nullptr && group == nullptr;
             up = up->parentWidget()) {
            group = qobject_cast<QGroupBox*>(up);
        }
        // Both sides are null strings when no group is expected and none is found.
        QCOMPARE(group ? group->objectName() : QString(), control.group ? Text(control.group) : QString());
    }

    void formStartStates() {
        auto* password = tabs_->findChild<QLineEdit*>(QStringLiteral("编辑框_同花顺_密码"));
        // The password edit must hide what is typed.
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Usable only once the trading site reports a login.
        QVERIFY(!tabs_->findChild<QWidget*>(QStringLiteral("按钮_同花顺_提取基金"))->isEnabled());
        // A freshly built page must already have these checked states and preset texts.
        QVERIFY(tabs_->findChild<QAbstractButton*>(QStringLiteral("选择框_假业绩"))->isChecked());
        QVERIFY(tabs_->findChild<QAbstractButton*>(QStringLiteral("单选框_显示扩展信息2"))->isChecked());
        QVERIFY(tabs_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_在线公告"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("在线公告哟！")));
        QVERIFY(!tabs_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))->toPlainText().isEmpty());
        QVERIFY(!tabs_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"))->toPlainText().isEmpty());
    }

    void timerIsDefinedStopped_data() {
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("interval");
        QTest::newRow("TianTian holdings") << 4 << QStringLiteral("时钟4") << 1000;
        // An interval of 0 expects the page to leave QTimer's default in place.
        QTest::newRow("upload") << 6 << QStringLiteral("时钟_上传间隔") << 0;
        QTest::newRow("clock") << 8 << QStringLiteral("时钟2") << 1000;
        QTest::newRow("batch line count") << 9 << QStringLiteral("时钟_批量查询") << 0;
    }

    void timerIsDefinedStopped() {
        QFETCH(int, pageIndex);
        QFETCH(QString, name);
        QFETCH(int, interval);
        // Searched across every page, so a second timer of the same name anywhere fails the count.
        const auto timers = tabs_->findChildren<QTimer*>(name);
        QCOMPARE(timers.size(), 1);
        // The parent must be the page itself, not a widget within it.
        QCOMPARE(timers.front()->parent(), tabs_->widget(pageIndex));
        QCOMPARE(timers.front()->interval(), interval);
        // Defined stopped; nothing in construction starts it.
        QVERIFY(!timers.front()->isActive());
    }

    // Each pair of radio buttons is one choice; the two pairs of the settings
    // page must not switch each other off.
    void radioPairsChooseIndependently() {
        // Radio buttons are auto-exclusive among siblings of one parent, so each pair needs its
        // own parent to stay independent of the other.
        auto radio = [this](const char16_t* name) { return tabs_->findChild<QRadioButton*>(Text(name)); };
        QRadioButton* tonghuashun = radio(u"单选框_同花顺");
        QRadioButton* tiantian = radio(u"单选框_天天基金");
        QRadioButton* stop = radio(u"单选框_显示扩展信息2");
        QRadioButton* force = radio(u"单选框_显示扩展信息1");

        // The second option of the second pair starts checked, and each click below may flip only
        // its own pair.
        tonghuashun->click();
        QVERIFY(tonghuashun->isChecked() && !tiantian->isChecked());
        QVERIFY(stop->isChecked());
        force->click();
        QVERIFY(force->isChecked() && !stop->isChecked());
        QVERIFY(tonghuashun->isChecked());
        tiantian->click();
        QVERIFY(tiantian->isChecked() && !tonghuashun->isChecked());
        QVERIFY(force->isChecked());
    }

    void tutorialsCarryTheirAddresses() {
        // Index 3 is the UsagePage added in init().
        auto* tutorials = qobject_cast<UsagePage*>(tabs_->widget(3))->tutorialList();
        QCOMPARE(tutorials->headerItem()->text(0), QStringLiteral("使用教程："));
        QCOMPARE(tutorials->headerItem()->text(1), QStringLiteral("地址："));
        QCOMPARE(tutorials->topLevelItemCount(), 5);
        for (int row = 0; row < tutorials->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = tutorials->topLevelItem(row);
            QVERIFY(!item->text(0).isEmpty());
            QVERIFY(!item->text(1).isEmpty());
            // Each row keeps its address twice, as visible column 1 text and as UserRole data in
            // column 0, and the two must agree.
            QCOMPARE(item->data(0, Qt::UserRole).toString(), item->text(1));
        }
    }

    void weightBoxesComeInWeightOrder() {
        // Index 7 is the AlgorithmPage added in init().
        auto* page = qobject_cast<AlgorithmPage*>(tabs_->widget(7));
        const std::array<const char16_t*, 8> score = {u"编辑框_周",   u"编辑框_月",      u"编辑框_季",
                                                      u"编辑框_半年", u"编辑框_年",      u"编辑框_三年",
                                                      u"编辑框_成立", u"编辑框_总分大小"};
        const std::array<const char16_t*, 8> amplitude = {u"编辑框_周1",   u"编辑框_月1",     u"编辑框_季1",
                                                          u"编辑框_半年1", u"编辑框_年1",     u"编辑框_三年1",
                                                          u"编辑框_成立1", u"编辑框_zf分大小"};
        // Position i of each accessor's list must hold the edit named at position i of the
        // matching array, so code reading the weights by index gets them in this order.
        for (std::size_t i = 0; i < score.size(); ++i) {
            QCOMPARE(page->scoreWeightEdits()[i]->objectName(), Text(score[i]));
            QCOMPARE(page->amplitudeWeightEdits()[i]->objectName(), Text(amplitude[i]));
        }
    }

    // At the window's start size every page fits: nothing is pushed out of the
    // page or squeezed below the size its text needs.
    void pageFitsTheStartSize_data() {
        QTest::addColumn<int>("pageIndex");
        // One row per page, indices 0 to 9.
        for (int i = 0; i < 10; ++i) {
            QTest::addRow("page %d", i) << i;
        }
    }

    void pageFitsTheStartSize() {
        QFETCH(int, pageIndex);
        QWidget* page = tabs_->widget(pageIndex);
        // First, the page's whole layout must ask for no more than a page gets at the start size.
        const QSize needed = page->minimumSizeHint();
        const QSize room = PageRoom();
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));

        // Then the page is made current and laid out at the start size, so each control's real
        // geometry can be read.
        tabs_->setCurrentIndex(pageIndex);
        window_->resize(kTabControlSize);
        QApplication::processEvents();
        // findChildren is recursive, so controls inside group boxes are checked too.
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (!IsControl(widget) || !widget->isVisibleTo(page)) {
                continue;
            }
            // The control's rectangle in page coordinates, correct even when it is nested in group
            // boxes.
            const QRect area(widget->mapTo(page, QPoint(0, 0)), widget->size());
            // The larger of the size hint and any explicit minimum is the least a control may get.
            const QSize least = widget->minimumSizeHint().expandedTo(widget->minimumSize());
            QVERIFY2(page->rect().contains(area), qPrintable(widget->objectName()));
            // An invalid hint, as widgets without one report, skips the size check but not the
            // containment check.
            QVERIFY2(!least.isValid() ||
                         (widget->width() >= least.width() && widget->height() >= least.height()),
                     qPrintable(widget->objectName()));
        }
    }

    // Growing the window goes to the lists and the big boxes, not to buttons and labels.
    void bigControlsTakeTheExtraRoom_data() {
        // A false wider or taller skips that axis for the row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("wider");
        QTest::addColumn<bool>("taller");
        QTest::newRow("home fund list") << QStringLiteral("超级列表框1") << true << true;
        QTest::newRow("ranking list") << QStringLiteral("超级列表框2") << true << true;
        QTest::newRow("announcement") << QStringLiteral("编辑框_在线公告") << true << true;
        QTest::newRow("usage text") << QStringLiteral("编辑框2") << true << true;
        QTest::newRow("TianTian browser") << QStringLiteral("LumoWeb浏览器3") << true << true;
        QTest::newRow("change log") << QStringLiteral("编辑框1") << true << true;
        QTest::newRow("server log") << QStringLiteral("编辑框_服务器监控") << false << true;
        QTest::newRow("Tonghuashun browser") << QStringLiteral("LumoWeb浏览器1") << true << true;
        QTest::newRow("code box") << QStringLiteral("编辑框_批量查询") << false << true;
        QTest::newRow("page source") << QStringLiteral("编辑框_网页1") << true << false;
    }

    void bigControlsTakeTheExtraRoom() {
        QFETCH(QString, name);
        QFETCH(bool, wider);
        QFETCH(bool, taller);
        // controlHasItsNameKindTextAndGroup checks that these names are unique, so findChild
        // returns the intended control.
        auto* widget = tabs_->findChild<QWidget*>(name);
        // The control's page is made current first, so the window resizes below act on that page's
        // layout.
        tabs_->setCurrentWidget(page(widget));
        window_->resize(kTabControlSize);
        QApplication::processEvents();
        // Confirms the tab control fills the window before the baseline is taken.
        QCOMPARE(tabs_->size(), kTabControlSize);
        const QSize before = widget->size();
        window_->resize(kGrownSize);
        QApplication::processEvents();
        const QSize growth = widget->size() - before;
        // extra is 400 × 300; two thirds with integer division is 266 wide and 200 tall.
        const QSize extra = kGrownSize - kTabControlSize;
        // A side panel may take a little; most of the room must arrive here.
        if (wider) {
            QVERIFY2(growth.width() >= extra.width() * 2 / 3, qPrintable(QString::number(growth.width())));
        }
        if (taller) {
            QVERIFY2(growth.height() >= extra.height() * 2 / 3, qPrintable(QString::number(growth.height())));
        }
    }

private:
    // Climbs the parent chain until it meets one of the tab control's pages, so nested controls
    // map to their page; a widget on no page yields nullptr.
    QWidget* page(QWidget* widget) const {
        while (widget != nullptr && tabs_->indexOf(widget) < 0) {
            widget = widget->parentWidget();
        }
        return widget;
    }

    std::unique_ptr<QWidget> window_;
    // Not cleared in cleanup(); init() assigns it again before any test uses it.
    QTabWidget* tabs_ = nullptr; // owned by the window
};

// The pages are widgets, so the test needs the full QApplication this creates.
QTEST_MAIN(PagesLayoutTest)
#include "PagesLayout_test.moc"
